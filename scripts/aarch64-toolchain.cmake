# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for 64-bit ARM with Debian's aarch64-linux-gnu toolchain; the tests
# run through qemu-aarch64 against the target's own C and C++ libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest and gtest_discover_tests start every test binary through this.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)

# Highway has no library for the target here, but its headers serve every instruction set:
# orbital/ compiles its kernel from the build machine's headers for NEON alone, so nothing is
# dispatched at run time and no library is linked.
set(VELMORAN_HWY_HEADERS_ONLY /usr/include)
