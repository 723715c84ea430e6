#!/usr/bin/env python3
"""Checks that two `pumpwick sim --json` summaries of one seed describe the same game.

usage: same_game.py DESKTOP.json NODE.json

The fields that time the run itself (wall_seconds, frame_ms_*) are left out; every other
field must be equal, floats to the last bit. Prints each field that differs (exit status
1), then the speed of both runs in simulated seconds per wall second.
"""
import json
import sys


def timing(key):
    return key == "wall_seconds" or key.startswith("frame_ms")


def game(summary):
    return {key: value for key, value in summary.items() if not timing(key)}


def speed(summary):
    return summary["simulated_seconds"] / summary["wall_seconds"]


def main(desktop_path, node_path):
    with open(desktop_path, encoding="utf-8") as f:
        desktop = json.load(f)
    with open(node_path, encoding="utf-8") as f:
        node = json.load(f)
    a, b = game(desktop), game(node)
    differing = sorted(key for key in a.keys() | b.keys() if a.get(key) != b.get(key))
    for key in differing:
        print(f"{key}: desktop {json.dumps(a.get(key))[:200]}, node {json.dumps(b.get(key))[:200]}")
    if not differing:
        print(f"the same game: {len(a)} fields equal")
    print(f"sim_x: desktop {speed(desktop):.0f}, node {speed(node):.0f}, "
          f"node/desktop {speed(node) / speed(desktop):.2f}")
    return 1 if differing else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
