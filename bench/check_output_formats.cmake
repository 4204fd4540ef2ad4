# Runs orvane-bench briefly with the library's machine-readable output flags and checks that
# standard output and the --benchmark_out file are each one JSON document holding both resampler
# benchmarks, and that the ratio line still comes (on standard error).
# Usage: cmake -DBENCH=<orvane-bench> -DWORK_DIR=<folder> -P check_output_formats.cmake
set(out_file "${WORK_DIR}/bench_output_check.json")
file(REMOVE "${out_file}")
execute_process(
  COMMAND "${BENCH}" --benchmark_filter=Resample48kTo16k --benchmark_min_time=0.01
          --benchmark_format=json "--benchmark_out=${out_file}"
  OUTPUT_VARIABLE stdout_doc ERROR_VARIABLE stderr_text RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "orvane-bench exited with ${rc}:\n${stderr_text}")
endif()
if(NOT EXISTS "${out_file}")
  message(FATAL_ERROR "--benchmark_out did not write ${out_file}")
endif()
file(READ "${out_file}" file_doc)

foreach(doc IN ITEMS stdout_doc file_doc)
  string(JSON count ERROR_VARIABLE error LENGTH "${${doc}}" benchmarks)
  if(error)
    message(FATAL_ERROR "${doc} is not the benchmark JSON document: ${error}\n${${doc}}")
  endif()
  if(NOT count EQUAL 2)
    message(FATAL_ERROR "${doc} lists ${count} benchmarks, expected 2")
  endif()
endforeach()

if(NOT stderr_text MATCHES "ratio BM_Resample48kTo16k vs BM_Resample48kTo16k_reference: [0-9]+\\.[0-9][0-9]x")
  message(FATAL_ERROR "no ratio line on standard error:\n${stderr_text}")
endif()
