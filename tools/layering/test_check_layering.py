#!/usr/bin/env python3
"""Runs the layering check on the fixture tree: it must fail, and report exactly the includes the
fixture marks as planted, no allowed one among them."""
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "fixture")


def planted():
    """path:line of every include the fixture marks as against the layering."""
    marked = set()
    for directory, _, names in os.walk(FIXTURE):
        for name in names:
            path = os.path.join(directory, name)
            with open(path, encoding="utf-8") as source:
                for number, line in enumerate(source, 1):
                    if line.rstrip().endswith("// planted"):
                        marked.add(f"{os.path.relpath(path, FIXTURE)}:{number}")
    return marked


def main():
    run = subprocess.run([sys.executable, os.path.join(HERE, "check_layering.py"), FIXTURE],
                         capture_output=True, text=True)
    reported = {m.group(1) for m in re.finditer(r"^(\S+:\d+): ", run.stdout, re.MULTILINE)}
    expected = planted()
    sys.stdout.write(run.stdout)
    sys.stderr.write(run.stderr)
    failures = []
    if run.returncode != 1:
        failures.append(f"exit status {run.returncode}, expected 1")
    if reported - expected:
        failures.append(f"reported but allowed: {sorted(reported - expected)}")
    if expected - reported:
        failures.append(f"planted but not reported: {sorted(expected - reported)}")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
