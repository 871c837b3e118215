# Empties a test's scratch folder FOLDER (one under the tests' scratch root),
# making it afresh: the TMPDIR that test runs with.
get_filename_component(root ${FOLDER} DIRECTORY)
if(NOT root MATCHES "/scratch$")
  message(FATAL_ERROR "clearscratch: \"${FOLDER}\" is not a folder of the tests' scratch root")
endif()
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
