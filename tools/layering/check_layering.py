#!/usr/bin/env python3
"""Fails when a library folder includes a header of a folder it may not depend on.

Headers are included by bare name (the targets export their folders as include directories), so
each quoted include is resolved against the headers of every folder of the tree. A folder may use
the headers of its own folder, of every folder in a lower tier and of the folders its extra arrows
name; everything else it finds is reported. Headers nothing in the tree provides (system, Qt,
generated files) are not checked. Folders absent from the tree are simply not seen.

usage: check_layering.py SOURCE_ROOT
"""
import os
import re
import sys

# The tiers of production code, lowest first. A folder may include headers of lower tiers only,
# never of a sibling in its own tier unless an arrow below allows it.
TIERS = [
    ["platform/core"],
    ["platform/dnssd", "platform/usb", "platform/ui", "platform/wifi", "platform/print"],
    ["device", "snmp"],
    ["setup-assistant", "wireless-wizard", "wireless-wizard/mac-wifi", "usb-wireless-tool"],
    ["setup-assistant/ui", "wireless-wizard/ui", "usb-wireless-tool/ui"],
    ["probe"],
]

# Arrows between siblings of one tier.
SIBLING_ARROWS = {
    # The computer's Wi-Fi settings, a GUI-free library of its own, and the medium's description.
    "wireless-wizard": ["wireless-wizard/mac-wifi", "setup-assistant"],
    "usb-wireless-tool": ["wireless-wizard/mac-wifi"],
}

# Folders beside the tiers: the simulated device stands on the platform layer only, and no
# production folder includes it.
BESIDE = {
    "virtual-device": TIERS[0] + TIERS[1],
}

# Test and tool folders: their headers are visible to the resolution, so production code that
# includes one is caught, but their own sources are not checked.
UNCHECKED = ["tests", "bench", "fuzz"]

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
HEADER_SUFFIXES = (".h", ".hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def allowed_folders():
    """Each checked folder and the folders it may include, itself among them."""
    allowed = {}
    for rank, tier in enumerate(TIERS):
        below = [folder for lower in TIERS[:rank] for folder in lower]
        for folder in tier:
            allowed[folder] = {folder, *below, *SIBLING_ARROWS.get(folder, [])}
    for folder, uses in BESIDE.items():
        allowed[folder] = {folder, *uses}
    return allowed


def owner(path, folders):
    """The deepest listed folder that holds the path, or None."""
    best = None
    for folder in folders:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def tree_files(root, folders):
    """Every source file under the listed folders, as (folder, path relative to the root)."""
    files = []
    for top in sorted({folder.split("/")[0] for folder in folders}):
        for directory, subdirectories, names in os.walk(os.path.join(root, top)):
            subdirectories.sort()
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")
                    folder = owner(path, folders)
                    if folder:
                        files.append((folder, path))
    return files


def check(root):
    """The upward includes under root, as lines to print."""
    allowed = allowed_folders()
    folders = list(allowed) + UNCHECKED
    files = tree_files(root, folders)

    providers = {}
    for folder, path in files:
        if path.endswith(HEADER_SUFFIXES):
            providers.setdefault(os.path.basename(path), set()).add(folder)

    violations = []
    for folder, path in files:
        if folder not in allowed:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                name = os.path.basename(match.group(1))
                found = providers.get(name, set())
                if not found or folder in found:
                    continue
                forbidden = sorted(found - allowed[folder])
                if forbidden:
                    violations.append(f'{path}:{number}: {folder} includes "{match.group(1)}" of '
                                      f'{", ".join(forbidden)}')
    return violations


def main(argv):
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    violations = check(argv[1])
    for violation in violations:
        print(violation)
    if violations:
        print(f"{len(violations)} include(s) against the layering", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
