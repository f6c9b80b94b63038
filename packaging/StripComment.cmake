# Run by CPack on the staged files before it packs them: the programs lose their .comment section.
file(GLOB yol_programs "${CPACK_TEMPORARY_DIRECTORY}/*/bin/*" "${CPACK_TEMPORARY_DIRECTORY}/bin/*")
if(NOT yol_programs)
  message(FATAL_ERROR "no program staged below ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(program IN LISTS yol_programs)
  execute_process(COMMAND "${CPACK_YOL_OBJCOPY}" --remove-section=.comment "${program}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CPACK_YOL_OBJCOPY} could not remove .comment from ${program}")
  endif()
endforeach()
