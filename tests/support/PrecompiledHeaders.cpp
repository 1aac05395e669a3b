// Holds no code: the test programs' shared precompiled headers are built with this file's flags
// (see tests/CMakeLists.txt).
