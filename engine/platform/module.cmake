# Cache keys and file checks hash with libsodium (BLAKE2b).
find_package(PkgConfig REQUIRED)
pkg_check_modules(ENGINE_PLATFORM_SODIUM REQUIRED IMPORTED_TARGET libsodium)
target_link_libraries(engine PUBLIC PkgConfig::ENGINE_PLATFORM_SODIUM)
