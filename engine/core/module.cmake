# Where the content folder is when the program runs from the build tree; --content-dir or
# LUMIVALE_CONTENT_DIR override it for installed copies. Only the one file that needs the path gets
# it, so compiles of the rest are the same in every checkout (and cached alike).
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ContentFolder.cpp PROPERTIES
  COMPILE_DEFINITIONS LUMIVALE_BUILD_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
