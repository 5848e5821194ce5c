// Loop and flow modelling tools: the script functions of this subsystem, by family file.
#pragma once
