"""Runs every example of the host in a Markdown file, as a reader would copy
it: each ```stickers block as the sticker file of the milk truck (no sticker
it gives may start with '#', which would be a comment misread), and each
command line of the host (in a ```sh block, or a code span that starts with
kel_rba_demo) in a shell, after the block's variable assignments. FILE and a
bare asset name stand for the truck; a command runs in a scratch folder that
sees the repository's examples/ and docs/. Every example must exit with 0.

usage: run_doc_examples.py DEMO MODELS SOURCE_ROOT MARKDOWN"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

demo, models, root, markdown = sys.argv[1:5]
truck = os.path.join(models, "glTF/CesiumMilkTruck/CesiumMilkTruck.gltf")
STICKER_KEYWORDS = ("node", "mesh", "face", "remove", "add", "round")
ASSIGNMENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*=")
INVOKES_HOST = re.compile(r"(^|[\s/])kel_rba_demo(\s|$)|\$demo\b")


def blocks(lines):
    """(info string, first line number, lines) of each fenced block."""
    found, info, start, body = [], None, 0, []
    for number, line in enumerate(lines, 1):
        if line.startswith("```"):
            if info is None:
                info, start, body = line[3:].strip(), number + 1, []
            else:
                found.append((info, start, body))
                info = None
        elif info is not None:
            body.append(line)
    return found


def logical_lines(start, body):
    """Lines joined across trailing backslashes, with their first number."""
    joined, pending, first = [], "", start
    for number, line in enumerate(body, start):
        if not pending:
            first = number
        if line.endswith("\\"):
            pending += line[:-1] + " "
            continue
        joined.append((first, pending + line))
        pending = ""
    return joined


def with_placeholders(command):
    command = command.replace("build/default/examples/demo/kel_rba_demo", demo)
    command = re.sub(r"(^|(?<=[\s|;&(]))kel_rba_demo(?=\s|$)", demo, command)
    command = re.sub(r"(?<![\w/.-])FILE(?![\w/.-])", truck, command)
    return re.sub(r"(?<![\w/.-])CesiumMilkTruck\.gltf(?![\w/.-])", truck, command)


def examples(text):
    """(line, kind, content) of every example in the Markdown text."""
    lines = text.split("\n")
    found = []
    for info, start, body in blocks(lines):
        words = [line.split()[0] for line in body if line.strip() and not line.startswith("#")]
        if info == "stickers":
            found.append((start, "stickers", "\n".join(body) + "\n"))
        elif info == "" and words and all(word in STICKER_KEYWORDS for word in words):
            found.append((start, "untagged", ""))
        elif info == "sh":
            preamble = []
            for number, line in logical_lines(start, body):
                if ASSIGNMENT.match(line):
                    preamble.append(line)
                elif INVOKES_HOST.search(line):
                    found.append((number, "command", "\n".join(preamble + [line])))
    in_block = False
    for number, line in enumerate(lines, 1):
        in_block ^= line.startswith("```")
        if not in_block:
            for span in re.findall(r"`(kel_rba_demo(?: [^`]*)?)`", line):
                found.append((number, "command", span))
    return sorted(found)


def run(kind, content, work):
    if kind == "untagged":
        return 1, "a sticker-file block without the info string 'stickers': it is not run"
    if kind == "stickers":
        path = os.path.join(work, "example.stickers")
        with open(path, "w", encoding="utf-8") as file:
            file.write(content)
        command = [demo, truck, "--stickers", path, "--json", "--trees"]
    else:
        if " dot " in content and not shutil.which("dot"):
            return 77, "Graphviz is not installed"
        # The models folder where the block looks it up, as this build knows it.
        script = re.sub(r"^models=.*$", f"models='{models}'", with_placeholders(content), flags=re.M)
        command = ["bash", "-c", "set -eo pipefail\n" + script]
    done = subprocess.run(command, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=240, check=False)
    output = (done.stdout + done.stderr).decode("utf-8", "replace")[-2000:]
    if done.returncode != 0 and "--html is not available" in output:
        return 77, "the host is built without the page viewer"
    if kind == "stickers" and done.returncode == 0:
        # No sticker can start with '#': one that does is a comment read as stickers.
        misread = [sticker for name in sticker_names(json.loads(done.stdout)) for sticker in name
                   if sticker.startswith("#")]
        if misread:
            return 1, f"comments taken for stickers: {misread}"
    return done.returncode, output


def sticker_names(document):
    """Every sticker list of every node the JSON records."""
    for round_ in document["rounds"]:
        for view in round_["views"]:
            for node in view["tree"]:
                yield from (node.get(field) or [] for field in ("objects", "face_stickers"))


def main():
    with open(os.path.join(root, markdown), encoding="utf-8") as file:
        found = examples(file.read())
    failed = 0
    with tempfile.TemporaryDirectory() as work:
        for folder in ("examples", "docs"):
            os.symlink(os.path.join(root, folder), os.path.join(work, folder))
        for number, kind, content in found:
            status, output = run(kind, content, work)
            where = f"{markdown}:{number}"
            first = content.strip().split("\n")[-1] if kind == "command" else "sticker file"
            if status == 77:
                print(f"{where}: skipped ({output}): {first}")
            elif status == 0:
                print(f"{where}: ok: {first}")
            else:
                failed += 1
                print(f"{where}: FAILED with status {status}: {first}\n{output}")
    print(f"{len(found)} examples in {markdown}, {failed} failed")
    return 1 if failed else 0


sys.exit(main())
