# Read aloud: Debian's espeak-ng library synthesises the voices of the lines.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ESPEAK_NG REQUIRED IMPORTED_TARGET espeak-ng)
target_link_libraries(engine PUBLIC PkgConfig::ESPEAK_NG)
