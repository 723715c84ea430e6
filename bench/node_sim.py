#!/usr/bin/env python3
"""The sim's speed under node against the desktop build's, in rounds that take turns.

usage: node_sim.py [--rounds N] [--out FILE] [--ceiling NODE_FLAGS] DESKTOP_COMMAND NODE_COMMAND
                   -- SIM_ARGS...

Each command is one string (split on spaces), given SIM_ARGS (a `sim --json` run). A round
runs the desktop, then node; alternating keeps a machine whose speed drifts from favouring
either side. Prints and writes (default build/bench/node.json) the min / median / max of
each side's sim_x and of node/desktop within a round, and fails if any round plays a
different game on the two (same_game.py's comparison).

With --ceiling, each round also runs node with those flags added (flags that compile every
function with the optimising tier before main): what node's code gives once nothing is left
to warm up, so the figures show how much of the gap is the warm-up and how much the code.
"""
import json
import os
import shlex
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "wasm"))
from same_game import game, speed  # noqa: E402


def run(command, sim_args):
    done = subprocess.run(shlex.split(command) + sim_args, capture_output=True, text=True, check=False)
    if done.returncode != 0:
        sys.exit(f"{command} {' '.join(sim_args)} failed ({done.returncode}):\n{done.stderr[-2000:]}")
    return json.loads(done.stdout)


def spread(values):
    return {"min": min(values), "median": statistics.median(values), "max": max(values), "runs": values}


def main(argv):
    rounds, out, ceiling_flags = 5, os.path.join("build", "bench", "node.json"), None
    if "--" not in argv:
        sys.exit(__doc__)
    split = argv.index("--")
    options, sim_args = argv[:split], argv[split + 1:]
    while options and options[0].startswith("--"):
        name, value = options[0], options[1] if len(options) > 1 else None
        if name == "--rounds" and value and value.isdigit() and int(value) > 0:
            rounds = int(value)
        elif name == "--out" and value:
            out = value
        elif name == "--ceiling" and value:
            ceiling_flags = value
        else:
            sys.exit(__doc__)
        options = options[2:]
    if len(options) != 2:
        sys.exit(__doc__)
    desktop_command, node_command = options

    # The flags go right after node, before the program.
    node_words = shlex.split(node_command)
    ceiling_command = (shlex.join(node_words[:1] + shlex.split(ceiling_flags) + node_words[1:])
                       if ceiling_flags else None)
    desktop, node, ratio, ceiling = [], [], [], []
    for index in range(rounds):
        a = run(desktop_command, sim_args)
        b = run(node_command, sim_args)
        if game(a) != game(b):
            sys.exit(f"round {index + 1}: node played a different game than the desktop")
        desktop.append(speed(a))
        node.append(speed(b))
        ratio.append(node[-1] / desktop[-1])
        line = (f"round {index + 1}: sim_x desktop {desktop[-1]:.0f}, node {node[-1]:.0f}, "
                f"node/desktop {ratio[-1]:.2f}")
        if ceiling_command:
            c = run(ceiling_command, sim_args)
            if game(c) != game(a):
                sys.exit(f"round {index + 1}: node with {ceiling_flags} played a different game")
            ceiling.append(speed(c) / desktop[-1])
            line += f", ceiling/desktop {ceiling[-1]:.2f}"
        print(line)
    result = {"rounds": rounds, "sim_args": sim_args, "desktop_sim_x": spread(desktop),
              "node_sim_x": spread(node), "node_over_desktop": spread(ratio),
              "cores": len(os.sched_getaffinity(0))}
    if ceiling:
        result["ceiling_flags"] = ceiling_flags
        result["ceiling_over_desktop"] = spread(ceiling)
    os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
    with open(out, "w", encoding="utf-8") as f:
        json.dump(result, f, indent=2)
        f.write("\n")
    for name, figure, digits in (("desktop sim_x", "desktop_sim_x", 0), ("node sim_x", "node_sim_x", 0),
                                 ("node/desktop", "node_over_desktop", 2),
                                 ("ceiling/desktop", "ceiling_over_desktop", 2)):
        if figure not in result:
            continue
        s = result[figure]
        print(f"{name}: {s['min']:.{digits}f} / {s['median']:.{digits}f} / {s['max']:.{digits}f} "
              "(min / median / max)")
    print(f"on {result['cores']} cores; figures in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
