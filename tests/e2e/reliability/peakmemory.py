#!/usr/bin/env python3
"""peakmemory.py OUT PROGRAM [ARGUMENT...]: runs the program with this script's standard streams, then writes the
program's peak resident memory in KiB (from the kernel's account of the finished child) to OUT and ends with the
program's exit status."""

import os
import sys

out, program = sys.argv[1], sys.argv[2:]
child = os.fork()
if child == 0:
    try:
        os.execvp(program[0], program)
    finally:
        os._exit(127)
_, status, usage = os.wait4(child, 0)
with open(out, "w") as file:
    file.write("%d\n" % usage.ru_maxrss)
sys.exit(os.waitstatus_to_exitcode(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status))
