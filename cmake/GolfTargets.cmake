# One library per top folder, built from every source below it. They are object libraries:
# types register themselves with the reflection registry from static initialisers, and an
# archive would let the linker drop those objects.
# g++ 12 reports false -Wrestrict overlaps inside std::string and false -Wmaybe-uninitialized
# in the destructors of brace-initialised vector tables at -O2/-O3 (libstdc++'s own inlined
# code, not ours), so those two stay warnings in optimised builds.
set(GOLF_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-error=restrict -Wno-error=maybe-uninitialized)

function(golf_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(srcs)
    add_library(${name} OBJECT ${srcs})
  else()
    add_library(${name} INTERFACE)
  endif()
  if(srcs)
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_compile_options(${name} PRIVATE ${GOLF_WARNINGS})
  else()
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
  endif()
endfunction()

# Links the object files of each library (consumers list every library they need).
function(golf_link_whole target)
  # Linking an object library directly adds its objects; dependencies' objects are not
  # carried along, hence the full list.
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE ${lib})
  endforeach()
endfunction()
