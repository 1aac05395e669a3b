# Where the content folder is when the program runs from the build tree; --content-dir or
# LUMIVALE_CONTENT_DIR override it for installed copies.
target_compile_definitions(engine PRIVATE LUMIVALE_BUILD_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
