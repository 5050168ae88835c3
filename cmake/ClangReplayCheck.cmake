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
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target larder-bot -j "${JOBS}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc)
    message(FATAL_ERROR "building larder-bot with clang failed:\n${out}")
endif()
execute_process(COMMAND "${BUILD_DIR}/bin/larder-bot" --data "${DATA}" golden "${GOLDEN}" --jobs "${JOBS}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(rc)
    message(FATAL_ERROR "the clang build of larder-bot ends the golden replays with other hashes")
endif()
