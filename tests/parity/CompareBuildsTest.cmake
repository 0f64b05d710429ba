# What CompareBuilds.cmake lets through and what it stops, on small made-up
# folders: cmake -DWORK=<scratch folder> -P CompareBuildsTest.cmake
cmake_minimum_required(VERSION 3.25)
set(compare ${CMAKE_CURRENT_LIST_DIR}/CompareBuilds.cmake)

# A build's output: two cases, one step each, and their renders.
function(write_build folder)
  file(REMOVE_RECURSE ${folder})
  file(WRITE ${folder}/answers.txt "Effect name: Grimlift\nParameters: 5\n")
  file(WRITE ${folder}/coefficients.txt
       "plain-44100 step 0: tone0 3ff0000000000000 input 3ff0000000000000\n"
       "turned-44100 step 0: tone0 3ff77dadc904ec5c input 40094c583ada5b52\n"
       "turned-44100 step 1: tone0 3fe4de5b530a93b8 input 40094c583ada5b52\n")
  foreach(case plain-44100 turned-44100)
    file(WRITE ${folder}/${case}-f32.raw "${case} single")
    file(WRITE ${folder}/${case}-f64.raw "${case} double")
  endforeach()
endfunction()

# expect(<name> PASS|FAIL <text the output must hold>) compares WORK/reference
# with WORK/candidate.
function(expect name outcome text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DREFERENCE=${WORK}/reference -DCANDIDATE=${WORK}/candidate
                          -P ${compare}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(outcome STREQUAL "PASS" AND NOT rc EQUAL 0)
    message(SEND_ERROR "${name}: should pass, failed:\n${out}")
  elseif(outcome STREQUAL "FAIL" AND rc EQUAL 0)
    message(SEND_ERROR "${name}: should fail, passed:\n${out}")
  endif()
  string(FIND "${out}" "${text}" at)
  if(at LESS 0)
    message(SEND_ERROR "${name}: output lacks '${text}':\n${out}")
  endif()
endfunction()

write_build(${WORK}/reference)

write_build(${WORK}/candidate)
expect("identical builds" PASS "2 of 2 cases with equal coefficients")

write_build(${WORK}/candidate)
file(WRITE ${WORK}/candidate/turned-44100-f64.raw "turned-44100 doublE")
expect("same coefficients, one sample off" FAIL "case turned-44100 (f64): the same coefficients gave a different output")

write_build(${WORK}/candidate)
file(WRITE ${WORK}/candidate/coefficients.txt
     "plain-44100 step 0: tone0 3ff0000000000000 input 3ff0000000000000\n"
     "turned-44100 step 0: tone0 3ff77dadc904ec5c input 40094c583ada5b52\n"
     "turned-44100 step 1: tone0 3fe4de5b530a93b9 input 40094c583ada5b52\n")
file(WRITE ${WORK}/candidate/turned-44100-f32.raw "turned-44100 singlE")
expect("last bit of a later step's coefficient" PASS "case turned-44100: math-library difference")

write_build(${WORK}/candidate)
file(WRITE ${WORK}/candidate/answers.txt "Effect name: Grimlift\nParameters: 4\n")
expect("different answers" FAIL "answers differ at line 1")

write_build(${WORK}/candidate)
file(REMOVE ${WORK}/candidate/plain-44100-f32.raw)
expect("a render missing" FAIL "missing render")

write_build(${WORK}/candidate)
file(WRITE ${WORK}/candidate/coefficients.txt
     "plain-44100 step 0: tone0 3ff0000000000000 input 3ff0000000000000\n")
expect("a case missing" FAIL "case turned-44100 is rendered by one build only")
