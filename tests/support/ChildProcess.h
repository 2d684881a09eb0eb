#pragma once

#include <functional>

// Runs `body` in a child process, which (when `unprivileged`) gives up root so that
// file permissions hold for it as they would for a user. StartChild returns at once
// with the child's id; WaitForChild returns its exit code, -1 when it did not exit
// normally. A child that cannot give up root exits with 100, one whose body throws
// with 101.
int StartChild(const std::function<int()>& body, bool unprivileged);
int WaitForChild(int child);
int RunInChild(const std::function<int()>& body, bool unprivileged = true);
