// Pictures of the viewport: a background image read from a file, and the window written out.
#pragma once

#include <string>

#include "hostctl/view.h"

// Reads the image file at `path` (PNG, JPEG, BMP, TGA and the other formats the image reader
// knows; a regular file only) as 8-bit RGB, resized to width x height when its size differs.
// False with "PATH: why" for a missing or unreadable file or one that is not an image.
bool ReadBackgroundImage(const std::string& path, int width, int height, HostCtlImage* image, std::string* error);

// Writes an image as an 8-bit PNG file at `path` (a name ending in .png). False with
// "PATH: write failed" when it cannot be written.
bool WritePng(const HostCtlImage& image, const std::string& path, std::string* error);
