#!/usr/bin/python3
"""Runs Orca (/usr/bin/orca with these arguments) with its --debug-file
written line by line: Orca writes that log in blocks of several KiB, so a
test reading what it said would see each utterance late, or only once Orca
ends."""
import builtins
import runpy
import sys

debug_file = sys.argv[sys.argv.index("--debug-file") + 1] if "--debug-file" in sys.argv else None
plain_open = builtins.open


def line_buffered_open(file, mode="r", *args, **kwargs):
    if debug_file is not None and file == debug_file and "w" in mode:
        kwargs["buffering"] = 1
        args = ()
    return plain_open(file, mode, *args, **kwargs)


builtins.open = line_buffered_open
sys.argv[0] = "/usr/bin/orca"
runpy.run_path("/usr/bin/orca", run_name="__main__")
