# Every outside library comes from Debian's packages (scripts/packages.txt).
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(pugixml REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(fmt REQUIRED)
find_package(cereal REQUIRED)
find_package(CLI11 REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
if(LARDER_BUILD_TESTS)
    find_package(GTest REQUIRED)
endif()
if(LARDER_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()

# The bot and the benchmarks play thousands of games side by side, each
# making and dropping tens of thousands of small nodes and actions: with
# jemalloc that costs about a third less than with the C library's
# allocator and the threads do not queue for its arenas. Optional (the
# tools work the same without it) and left out of the sanitizer and fuzzing
# builds, whose runtimes bring an allocator of their own.
add_library(larder_tool_allocator INTERFACE)
if(NOT LARDER_SANITIZE AND NOT LARDER_FUZZ)
    pkg_check_modules(JEMALLOC IMPORTED_TARGET jemalloc)
    if(JEMALLOC_FOUND)
        target_link_libraries(larder_tool_allocator INTERFACE PkgConfig::JEMALLOC)
    endif()
endif()

# Adds one library whose sources are every .cpp below the given folders.
# New files join the build without touching a CMakeLists.txt.
function(larder_glob_sources out)
    set(_all)
    foreach(_dir IN LISTS ARGN)
        file(GLOB_RECURSE _found CONFIGURE_DEPENDS "${_dir}/*.cpp")
        list(APPEND _all ${_found})
    endforeach()
    set(${out} ${_all} PARENT_SCOPE)
endfunction()
