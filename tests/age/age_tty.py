#!/usr/bin/env python3
"""Runs the age tool on a pseudo-terminal, where it asks for its passphrase.

Usage: age_tty.py AGE encrypt|encrypt-binary|decrypt INPUT OUTPUT
The passphrase is read from this program's standard input (one line), never
from the command line. encrypt is `age -p -a` (asked twice), encrypt-binary
is `age -p` (asked twice), decrypt is `age -d` (asked once). Exits with age's status; what age wrote on the
terminal goes to standard error."""
import os
import pty
import select
import sys
import time


def main():
    if len(sys.argv) != 5 or sys.argv[2] not in ("encrypt", "encrypt-binary", "decrypt"):
        print(__doc__, file=sys.stderr)
        return 2
    age, mode, source, target = sys.argv[1:]
    passphrase = sys.stdin.buffer.readline().rstrip(b"\n")
    if mode == "encrypt":
        argv = [age, "-p", "-a", "-o", target, source]
        prompts = 2
    elif mode == "encrypt-binary":
        argv = [age, "-p", "-o", target, source]
        prompts = 2
    else:
        argv = [age, "-d", "-o", target, source]
        prompts = 1
    pid, fd = pty.fork()
    if pid == 0:
        os.execv(age, argv)
    transcript = b""
    answered = 0
    deadline = time.monotonic() + 120
    while True:
        if time.monotonic() > deadline:
            os.kill(pid, 9)
            break
        ready, _, _ = select.select([fd], [], [], 0.5)
        if not ready:
            continue
        try:
            data = os.read(fd, 4096)
        except OSError:
            break
        if not data:
            break
        transcript += data
        # Each prompt ends with ":"; answer it once it has appeared.
        while answered < prompts and transcript.count(b":") > answered:
            os.write(fd, passphrase + b"\r")
            answered += 1
    _, status = os.waitpid(pid, 0)
    sys.stderr.write(transcript.decode("utf-8", "replace"))
    return os.waitstatus_to_exitcode(status)


if __name__ == "__main__":
    sys.exit(main())
