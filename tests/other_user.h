// What a program run as another user (uid 65534) needs from places that user can read:
// the build folder and the checkout may sit in a folder of mode 0700.
#pragma once

#include <string>
#include <vector>

// A copy of program in a folder of mode 0755 under the temporary folder, made once per
// program and removed when the test program exits.
std::string program_copy_for_other_user(const std::string& program);

// This process's environment for a child run as another user: the files that the
// sanitizers' options name (suppressions=PATH) are copied beside the program's copy in
// folder, and the options name the copies.
std::vector<std::string> environment_for_other_user(const std::string& folder);

// This process's environment as it is.
std::vector<std::string> environment_of_this_process();

// The folder part of a path ("." when it has none).
std::string folder_of_path(const std::string& path);
