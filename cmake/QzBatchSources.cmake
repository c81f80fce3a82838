# qz_batch_sources(DIR dir SIZE n [FOLDER name]): every program and library
# made in dir and below it is compiled in batches of at most n of its .cpp
# files (or of its property QZ_BATCH_SIZE, when set), of even sizes, one
# compiler run each, so the C++ library's and our headers are read, and their
# inline code compiled, once per batch instead of once per file. A file's own
# helpers therefore live in a namespace named after the file (or have names no
# other file of its target uses). n below 2 compiles each file on its own.
#
# Each batch is a file in the build folder (under FOLDER, default batches/)
# that includes its files by paths relative to itself, so that the compiler
# cache, which takes paths below the source tree as relative, serves a clone in
# another folder too (CMake's own unity build writes absolute paths). Files
# with compile settings of their own, or marked SKIP_UNITY_BUILD_INCLUSION,
# are compiled on their own.
function(qz_batch_sources)
  cmake_parse_arguments(B "" "DIR;SIZE;FOLDER" "" ${ARGN})
  if(NOT B_FOLDER)
    set(B_FOLDER batches)
  endif()
  if(B_SIZE LESS 2)
    return()
  endif()
  get_property(targets DIRECTORY ${B_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|OBJECT_LIBRARY|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(kept)
    set(batchable)
    foreach(source ${sources})
      if(source MATCHES "^[$]<" OR NOT source MATCHES "[.]cpp$")
        list(APPEND kept ${source})
        continue()
      endif()
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
      set(own_settings)
      foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
                       SKIP_UNITY_BUILD_INCLUSION)
        get_source_file_property(value ${path} DIRECTORY ${source_dir} ${property})
        if(value)
          set(own_settings TRUE)
        endif()
      endforeach()
      if(own_settings)
        list(APPEND kept ${path})
      else()
        list(APPEND batchable ${path})
      endif()
    endforeach()
    list(LENGTH batchable count)
    if(count LESS 2)
      continue()
    endif()
    # A target may ask for smaller batches (its files are heavy to compile).
    get_target_property(size ${target} QZ_BATCH_SIZE)
    if(NOT size)
      set(size ${B_SIZE})
    endif()
    # As many batches as the size asks, of even sizes: 33 files are two
    # batches of 17 and 16, not 32 and 1, so that the batches compiled side
    # by side end together rather than one running on alone.
    math(EXPR batch_count "(${count} + ${size} - 1) / ${size}")
    math(EXPR size "${count} / ${batch_count}")
    math(EXPR larger "${count} % ${batch_count}")
    set(this_size ${size})
    if(larger GREATER 0)
      math(EXPR this_size "${size} + 1")
    endif()
    set(batches)
    set(index 0)
    set(content "")
    set(in_batch 0)
    foreach(path ${batchable})
      file(RELATIVE_PATH relative ${binary_dir}/${B_FOLDER} ${path})
      string(APPEND content "#include \"${relative}\"\n")
      math(EXPR in_batch "${in_batch} + 1")
      if(in_batch EQUAL this_size)
        set(batch ${binary_dir}/${B_FOLDER}/${target}_${index}.cpp)
        file(CONFIGURE OUTPUT ${batch} CONTENT "${content}" @ONLY)
        list(APPEND batches ${batch})
        math(EXPR index "${index} + 1")
        set(content "")
        set(in_batch 0)
        set(this_size ${size})
        if(index LESS larger)
          math(EXPR this_size "${size} + 1")
        endif()
      endif()
    endforeach()
    if(in_batch GREATER 0)
      set(batch ${binary_dir}/${B_FOLDER}/${target}_${index}.cpp)
      file(CONFIGURE OUTPUT ${batch} CONTENT "${content}" @ONLY)
      list(APPEND batches ${batch})
    endif()
    set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batches})
    # In a batch every file but the first reads as a header to the compiler,
    # which then warns of a class whose member's type is file-local, as it
    # rightly is in the file that defines both.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endforeach()
  get_property(subdirectories DIRECTORY ${B_DIR} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    qz_batch_sources(DIR ${subdirectory} SIZE ${B_SIZE} FOLDER ${B_FOLDER})
  endforeach()
endfunction()
