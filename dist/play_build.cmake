# The game configures and builds with only what the play packages provide.
# Run as: cmake -DSOURCE=DIR -DBUILD=DIR -DGENERATOR=NAME -P play_build.cmake
#
# A fresh build folder, the tests off, and GoogleTest, Google Benchmark and
# Python hidden from CMake even where they are installed; then the game
# target alone is built.
file(REMOVE_RECURSE ${BUILD})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
          -DTAVLO_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
          -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the play build does not configure:\n${out}")
endif()
# Nothing of the tests was looked for.
file(STRINGS ${BUILD}/CMakeCache.txt looked
     REGEX "^(GTest|GTEST|benchmark|Python3|XVFB_EXE|XDOTOOL_EXE|OPENBOX_EXE|DESKTOP_FILE_VALIDATE|APPSTREAMCLI)[_A-Za-z]*:")
if(looked)
  message(FATAL_ERROR "the play build looked for test tools: ${looked}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target tavlo
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the game does not build in the play build:\n${out}")
endif()
if(NOT EXISTS ${BUILD}/game/tavlo)
  message(FATAL_ERROR "the play build made no game/tavlo")
endif()
message(STATUS "the game configures and builds without the test packages")
file(REMOVE_RECURSE ${BUILD})
