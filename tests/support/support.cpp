// Shared test support (mesh builders and scene fixtures are listed in support/sources.cmake).
