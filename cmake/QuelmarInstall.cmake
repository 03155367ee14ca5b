# The installed layout (`cmake --install build --prefix P`, and the Debian
# package made of it), split from the build's bin/ folder by kind:
#   P/bin                  the programs a user starts: every executable the
#                          build puts into bin/ (klov3, photrace, celvert,
#                          celmacro); tools, tests and benchmarks are built
#                          elsewhere and stay out
#   P/lib/quelmar          the shared libraries of bin/, found through the
#                          run path ($ORIGIN/../lib/quelmar, and $ORIGIN
#                          between the libraries)
#   P/share/quelmar        everything else in bin/: the shipped data, the
#                          program folder
#   P/share/applications   the desktop entry, P/share/icons its icon
#   P/share/doc/quelmar    the copyright and the change log
# A program finds share/quelmar from its own place
# (platform::ProgramLocationFind), so the tree works read-only under any
# prefix; the build's bin/ keeps working as it is.

set(QUELMAR_INSTALL_PROGRAMS bin)
set(QUELMAR_INSTALL_LIBRARIES lib/quelmar)
set(QUELMAR_INSTALL_DATA share/quelmar)

# Every target defined in a folder and the folders below it.
function(quelmar_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    quelmar_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The name of a target's file in bin/ (a target may rename its output).
function(quelmar_output_name target prefix out)
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set(${out} ${prefix}${name} PARENT_SCOPE)
endfunction()

function(quelmar_install)
  quelmar_targets_below(${CMAKE_SOURCE_DIR} targets)
  set(programs)
  set(libraries)
  set(not_data)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
      if(dir STREQUAL QUELMAR_BIN_DIR)
        list(APPEND programs ${target})
        quelmar_output_name(${target} "" name)
        list(APPEND not_data PATTERN ${name} EXCLUDE)
      endif()
    elseif(type STREQUAL "SHARED_LIBRARY")
      get_target_property(dir ${target} LIBRARY_OUTPUT_DIRECTORY)
      if(dir STREQUAL QUELMAR_BIN_DIR)
        list(APPEND libraries ${target})
      endif()
    endif()
  endforeach()
  set_target_properties(${programs} PROPERTIES INSTALL_RPATH "$ORIGIN/../${QUELMAR_INSTALL_LIBRARIES}")
  set_target_properties(${libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${programs} RUNTIME DESTINATION ${QUELMAR_INSTALL_PROGRAMS})
  install(TARGETS ${libraries} LIBRARY DESTINATION ${QUELMAR_INSTALL_LIBRARIES})
  # What a run in bin/ may leave there is no shipped data: the work files
  # and kept copies, the parameter files, the photo digitizer's settings.
  install(DIRECTORY ${QUELMAR_BIN_DIR}/ DESTINATION ${QUELMAR_INSTALL_DATA}
          PATTERN "*.so" EXCLUDE PATTERN "*.so.*" EXCLUDE ${not_data}
          PATTERN "sys$data*" EXCLUDE PATTERN "$$-*" EXCLUDE PATTERN "$$*.par" EXCLUDE
          PATTERN "cnodezor*" EXCLUDE PATTERN "Photrace.ini" EXCLUDE)

  set(packaging ${CMAKE_SOURCE_DIR}/packaging)
  install(FILES ${packaging}/quelmar.desktop DESTINATION share/applications)
  install(FILES ${packaging}/quelmar.svg DESTINATION share/icons/hicolor/scalable/apps)
  # Debian keeps a package's change log compressed, without a name or time
  # in the header, so the same sources give the same file.
  set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
  configure_file(${packaging}/changelog.in ${changelog} @ONLY)
  execute_process(COMMAND gzip -9nc ${changelog} OUTPUT_FILE ${changelog}.gz
                  RESULT_VARIABLE zipped)
  if(NOT zipped EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${changelog}")
  endif()
  install(FILES ${packaging}/copyright ${changelog}.gz DESTINATION share/doc/quelmar)
endfunction()
