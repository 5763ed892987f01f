# Fails unless the library's dynamic symbol table defines exactly the
# module's entry points.
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${out}")
set(found "")
# Lower-case letters of nm mark local symbols, which nobody can bind to: the
# linker may still list one in the dynamic table (a C++ inline variable of
# the standard library, made local by exports.map, depending on link order).
foreach(line ${lines})
  if(line MATCHES "^[0-9a-fA-F]+ [TWDBRVu] ([^ ]+)$")
    list(APPEND found ${CMAKE_MATCH_1})
  endif()
endforeach()
list(SORT found)
set(expected DBSyncXE Ex_F_RRastreabilidadeDesossa Ex_F_RRastreabilidadeReversa LibExit RastreioExportaConferencia
             RastreioExportaRelatorio RastreioExportaRelatorioPorProduto RastreioExportaReversa RastreioUltimoErro
             SetEmpresa)
list(SORT expected)
if(NOT "${found}" STREQUAL "${expected}")
  message(FATAL_ERROR "exported: ${found}\nexpected: ${expected}")
endif()
message(STATUS "exports: ${found}")
