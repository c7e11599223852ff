# One library per top folder, built from every source below it. They are object libraries:
# types register themselves with the reflection registry from static initialisers, and an
# archive would let the linker drop those objects.
set(GOLF_WARNINGS -Wall -Wextra -Wpedantic -Werror)
# g++ 12 reports a false overlap (-Wrestrict) inside libstdc++'s own inlined std::string code
# at -O2/-O3 wherever a literal is added in front of a temporary string
# ("[" + Name() + "]", "/" + std::to_string(i)): dozens of sound lines in the game, the
# framework and the ads code. Mending them one by one would not stop new ones, so the
# warning is off for that compiler; other compilers keep it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND GOLF_WARNINGS -Wno-restrict)
endif()

set(GOLF_LAYERING "${CMAKE_SOURCE_DIR}/scripts/layering.txt")
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${GOLF_LAYERING}")

# The folders that the files under `folder` may include (itself first), from the top-level
# lines of scripts/layering.txt.
function(golf_allowed_folders folder out)
  file(STRINGS "${GOLF_LAYERING}" lines REGEX "^${folder}:")
  if(NOT lines)
    message(FATAL_ERROR "scripts/layering.txt has no line for ${folder}")
  endif()
  list(GET lines 0 line)
  string(REGEX REPLACE "^${folder}:" "" line "${line}")
  string(REGEX REPLACE "#.*" "" line "${line}")
  separate_arguments(allowed UNIX_COMMAND "${line}")
  set(${out} ${folder} ${allowed} PARENT_SCOPE)
endfunction()

# Compiles `target` against an include folder that holds only what `folder` may include
# (links into the source tree), so an include the layering forbids does not compile. Targets
# of one folder share a tree; a tree is named after its contents, so a change of the rules
# gets a fresh one.
function(golf_include_tree target folder)
  golf_allowed_folders(${folder} allowed)
  string(MD5 key "${allowed}")
  string(SUBSTRING "${key}" 0 8 key)
  string(REPLACE "/" "_" name "${folder}")
  set(tree "${CMAKE_BINARY_DIR}/include/${name}-${key}")
  # A folder inside another allowed one comes with it.
  set(roots "")
  foreach(sub ${allowed})
    set(covered OFF)
    foreach(other ${allowed})
      string(FIND "${sub}" "${other}/" at)
      if(at EQUAL 0)
        set(covered ON)
      endif()
    endforeach()
    if(NOT covered)
      list(APPEND roots ${sub})
    endif()
  endforeach()
  foreach(sub ${roots})
    get_filename_component(parent "${tree}/${sub}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    if(NOT IS_SYMLINK "${tree}/${sub}")
      file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${sub}" "${tree}/${sub}" SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE "${tree}")
endfunction()

# golf_library(name dir [LINKS lib...]): the library of a top folder. LINKS are the
# libraries below it in the one-way order, for their usage requirements (packages,
# definitions); the executables link every library's objects themselves.
function(golf_library name dir)
  cmake_parse_arguments(arg "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(srcs)
    add_library(${name} OBJECT ${srcs})
    golf_include_tree(${name} ${name})
    target_compile_options(${name} PRIVATE ${GOLF_WARNINGS})
    target_link_libraries(${name} PUBLIC ${arg_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${arg_LINKS})
  endif()
endfunction()

# golf_program(target folder): warnings and the include folder of a program under `folder`.
function(golf_program target folder)
  target_compile_options(${target} PRIVATE ${GOLF_WARNINGS})
  golf_include_tree(${target} ${folder})
endfunction()

# Links the object files of each library (consumers list every library they need).
function(golf_link_whole target)
  # Linking an object library directly adds its objects; dependencies' objects are not
  # carried along, hence the full list.
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE ${lib})
  endforeach()
endfunction()

# Small libraries that only our code uses are linked in whole where Debian ships a static
# archive: each shared library costs every start of every program the mapping and binding
# of its symbols (bench/startup measures it). Libraries that others load too (OpenSSL under
# curl, the sound and display stack under SDL) stay shared, or a process would hold two
# copies of them.
function(golf_use_static_archive target)
  foreach(property INTERFACE_LINK_LIBRARIES IMPORTED_LOCATION)
    get_target_property(libs ${target} ${property})
    if(NOT libs)
      continue()
    endif()
    set(swapped "")
    foreach(lib ${libs})
      string(REGEX REPLACE "\\.so$" ".a" archive "${lib}")
      if(NOT archive STREQUAL lib AND EXISTS "${archive}")
        list(APPEND swapped "${archive}")
      else()
        list(APPEND swapped "${lib}")
      endif()
    endforeach()
    set_target_properties(${target} PROPERTIES ${property} "${swapped}")
  endforeach()
endfunction()
