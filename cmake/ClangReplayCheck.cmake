# Run by the test ClangGivesTheSameHashes: builds larder-bot alone with
# clang into its own build folder (ccache keeps later runs cheap), then
# replays every golden replay with it, using the game data of the gcc build
# that runs the test. The hashes must be the ones committed: the game's
# arithmetic and draws may not depend on the compiler or its library.
#   -DSOURCE_DIR -DBUILD_DIR -DCLANG -DCLANGXX -DDATA -DGOLDEN -DJOBS
if(NOT EXISTS "${BUILD_DIR}/CMakeCache.txt")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BUILD_DIR}"
                "-DCMAKE_C_COMPILER=${CLANG}" "-DCMAKE_CXX_COMPILER=${CLANGXX}"
                -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O1 -g0" "-DCMAKE_C_FLAGS=-O1 -g0"
                -DLARDER_BUILD_TESTS=OFF -DLARDER_BUILD_BENCH=OFF -DLARDER_SANITIZE=OFF
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(rc)
        file(REMOVE "${BUILD_DIR}/CMakeCache.txt")
        message(FATAL_ERROR "configuring the clang build failed:\n${out}")
    endif()
endif()
# The sources the tool is built from, as one fingerprint of their contents.
function(source_fingerprint out)
    file(GLOB_RECURSE files "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/engine/*.h"
         "${SOURCE_DIR}/engine/*.cpp" "${SOURCE_DIR}/cli/*.h" "${SOURCE_DIR}/cli/*.cpp")
    list(SORT files)
    set(all "")
    foreach(f IN LISTS files)
        file(MD5 "${f}" h)
        string(APPEND all "${f}=${h};")
    endforeach()
    string(MD5 sum "${all}")
    set(${out} "${sum}" PARENT_SCOPE)
endfunction()

# A source edited while the build runs leaves objects made from two versions
# of a header (a class with a member more in some of them) linked into one
# tool, which then fails in ways the sources cannot explain. Build again
# until the sources stood still for a whole build.
set(stable FALSE)
foreach(pass RANGE 1 3)
    source_fingerprint(before)
    execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target larder-bot -j "${JOBS}"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    source_fingerprint(after)
    if(NOT before STREQUAL after)
        continue()
    endif()
    if(rc)
        message(FATAL_ERROR "building larder-bot with clang failed:\n${out}")
    endif()
    set(stable TRUE)
    break()
endforeach()
if(NOT stable)
    message(FATAL_ERROR "the sources kept changing while larder-bot was built with clang; run the check again once they stand still")
endif()
execute_process(COMMAND "${BUILD_DIR}/bin/larder-bot" --data "${DATA}" golden "${GOLDEN}" --jobs "${JOBS}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(rc)
    message(FATAL_ERROR "the clang build of larder-bot ends the golden replays with other hashes")
endif()
