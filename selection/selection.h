// Selection tools: the script functions of this subsystem, by family file.
#pragma once
