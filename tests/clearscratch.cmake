# Empties the tests' scratch root ROOT and makes a fresh folder in it for each
# test of NAMES (separated by commas), the TMPDIR that test runs with.
if(NOT ROOT OR NOT ROOT MATCHES "/scratch$")
  message(FATAL_ERROR "clearscratch: ROOT must name the tests' scratch folder, not \"${ROOT}\"")
endif()
file(REMOVE_RECURSE ${ROOT})
string(REPLACE "," ";" NAMES "${NAMES}")
foreach(name ${NAMES})
  file(MAKE_DIRECTORY ${ROOT}/${name})
endforeach()
