# The warnings every build of the tree enables; any warning stops the build (CMake's
# --compile-no-warning-as-error lets a newer compiler build it anyway). Beyond -Wall -Wextra, each
# one is here for a fault it finds in code like ours:
set(CMAKE_COMPILE_WARNING_AS_ERROR ON)
add_compile_options(
  -Wall -Wextra
  # printf-style calls with a format that is not a literal, or whose arguments do not match it.
  -Wformat=2
  # A class with virtual functions deleted through a base whose destructor is not virtual.
  -Wnon-virtual-dtor
  # A function of a derived class that hides a virtual of its base: a missed override.
  -Woverloaded-virtual
  # A cast that drops const or volatile: writes into what the caller said would not change.
  -Wcast-qual
  # Two branches or conditions of an if-chain that are the same: a copy-and-paste slip.
  $<$<CXX_COMPILER_ID:GNU>:-Wduplicated-cond> $<$<CXX_COMPILER_ID:GNU>:-Wduplicated-branches>
  # && and || mixed up, or applied to operands where & or | was meant.
  $<$<CXX_COMPILER_ID:GNU>:-Wlogical-op>
  # Moving from a temporary or a local in a return, which stops copy elision.
  -Wpessimizing-move -Wredundant-move)
