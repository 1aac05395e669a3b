# File hashes of the asset catalogue come from libsodium.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ENGINE_SODIUM REQUIRED IMPORTED_TARGET libsodium)
target_link_libraries(engine PUBLIC PkgConfig::ENGINE_SODIUM)
