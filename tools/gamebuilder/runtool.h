// Running the external programs the builder relies on (zip, convert, ffmpeg):
// arguments go straight to execvp, never through a shell.
#pragma once

#include <string>
#include <vector>

namespace qv {

// Runs argv[0] (found on PATH) with argv; its standard output is returned when
// capture is set, otherwise dropped with the rest of its chatter. Throws
// std::runtime_error naming the program when it cannot start or fails.
std::string runtool(const std::vector<std::string>& argv, bool capture = false);

// Runs a program that asks for a password twice on its terminal (zip -e): it
// gets a pseudo-terminal without echo, and the password is typed at each
// prompt. The password never appears on a command line, in the environment or
// in a message.
void runwithpassword(const std::vector<std::string>& argv, const std::string& password);

}  // namespace qv
