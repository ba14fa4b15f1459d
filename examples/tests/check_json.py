"""The host's JSON as a script reads it: valid UTF-8 for a file name that is
not, the name's bytes given as they were, byte-identical runs without the
timings, and with --trees one record per node, whose paths a sticker file
takes back as written."""
import json
import os
import shutil
import subprocess
import sys

demo, models, work = (os.fsencode(argument) for argument in sys.argv[1:4])


def run(*arguments):
    done = subprocess.run([demo, *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    assert done.returncode == 0, f"status {done.returncode} for {arguments}: {done.stderr}"
    return done.stdout


def check(condition, message):
    if not condition:
        sys.exit(message)


# A file name with a byte that is no UTF-8.
engine = os.path.join(work, b"engine-\xff.glb")
shutil.copyfile(os.path.join(models, b"glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb"),
                engine)
first = run(b"--scene", engine, b"--json", b"--no-timings")
check(first == run(b"--scene", engine, b"--json", b"--no-timings"),
      "two runs with --no-timings differ")
document = json.loads(first.decode("utf-8"))  # strict: fails on bytes that are no UTF-8
check(document["schema_version"] == 2, "schema_version is not 2")
check(bytes(document["scene_file_bytes"]) == engine, "scene_file_bytes is not the file name")
check("\ufffd" in document["scene"], "the byte that is no UTF-8 is not replaced")
check("walk_seconds" not in first.decode() and "peak_resident_kib" not in document,
      "--no-timings left timings in")

# The truck with --trees: one record per node, each for one occurrence
# here, and stacks on the wheels.
truck = os.path.join(models, b"glTF/CesiumMilkTruck/CesiumMilkTruck.gltf")
document = json.loads(run(b"--scene", truck, b"--json", b"--trees"))
view = document["rounds"][0]["views"][0]
check(len(view["tree"]) == view["occurrences"] == 13,
      f"{len(view['tree'])} node records for {view['occurrences']} occurrences")
wheels = [node for node in view["tree"] if node["path"].endswith("/Geometry-mesh001")]
check(len(wheels) == 2, f"{len(wheels)} wheels")
for wheel in wheels:
    check(wheel["rep"] == "KELSurfacicRep" and wheel["feature"], f"wheel {wheel}")
    check(wheel["stack"][-1] == "scene:CesiumMilkTruck.gltf", f"stack {wheel['stack']}")

# The embedded car flags a node not to descend: each stop names it by the
# path its record gives, the path of its first occurrence.
document = json.loads(run(b"--json", b"--trees", b"--no-timings"))
stops = [(r, stop) for r, done in enumerate(document["rounds"]) for stop in done["stops"]]
check(stops, "the car gives no stop")
for r, stop in stops:
    views = {view["view"]: view for view in document["rounds"][r]["views"]}
    flagged = [record for record in views[stop["view"]]["tree"]
               if record["path"] == stop["path"] and "do_not_descend" in record["flags"]]
    check(len(flagged) == 1 and flagged[0]["paths"][0] == stop["path"],
          f"stop {stop}: no record flagged not to descend at its path")

# Every path of every record, fed back in a sticker file as `node PATH` for a
# bag and `mesh PATH` for a mesh, in the round whose tree gave it (after
# that round's edits): the file is accepted. A record gives one path per
# occurrence it stands for.
tests = os.path.dirname(os.path.abspath(__file__)).encode()
for asset, stickers in [(b"glTF2/ClearCoat-glTF/ClearCoatTest.gltf", None),
                        (b"IFC/AC14-FZK-Haus.ifc", None),
                        (b"glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb", None),
                        (b"glTF/CesiumMilkTruck/CesiumMilkTruck.gltf", b"truck_edits.stickers"),
                        (b"3DS/test1.3ds", b"boxes_added_twice.stickers")]:
    scene = os.path.join(models, asset)
    given = [b"--stickers", os.path.join(tests, stickers)] if stickers else []
    document = json.loads(run(scene, *given, b"--json", b"--trees", b"--no-timings"))
    rounds = []
    if stickers:
        with open(os.path.join(tests, stickers), encoding="utf-8") as file:
            rounds = file.read().split("\nround\n")
    rounds += [""] * (len(document["rounds"]) - len(rounds))
    stood_for = 0
    for r, done in enumerate(document["rounds"]):
        records = done["views"][0]["tree"]
        for record in records:
            check(len(record["paths"]) == record["occurrences"] and not record["paths_truncated"]
                  and record["path"] == record["paths"][0], f"{asset}: record {record}")
            stood_for += record["occurrences"] > 1
            kind = "mesh" if record["rep"] == "KELSurfacicRep" else "node"
            rounds[r] += "".join(f"\n{kind} {path} = x" for path in record["paths"])
    fed_back = os.path.join(work, b"paths-fed-back.stickers")
    with open(fed_back, "w", encoding="utf-8") as file:
        file.write("\nround\n".join(rounds) + "\n")
    run(scene, b"--stickers", fed_back, b"-q")
    check(stickers != b"boxes_added_twice.stickers" or stood_for > 0,
          f"{asset}: no record stands for more than one occurrence")
# Box02, listed 101 times more under Box04, where it has no node: its mesh's
# one node there stands for 101 occurrences, of which the record lists 100.
many = os.path.join(work, b"boxes-added-101-times.stickers")
with open(many, "w", encoding="utf-8") as file:
    file.write("mesh 1 = m\nround\n" + "add Box02 under Box04\n" * 101 + "mesh 1 = n\n")
document = json.loads(run(os.path.join(models, b"3DS/test1.3ds"), b"--stickers", many, b"--json",
                          b"--trees", b"--no-timings"))
records = [record for record in document["rounds"][1]["views"][0]["tree"]
           if record["occurrences"] > 1]
check(len(records) == 1, f"{len(records)} records for more than one occurrence")
check(records[0]["occurrences"] == 101 and records[0]["paths_truncated"]
      and records[0]["paths"] == ["<3DSRoot>/Box04/Box02/1"] * 100
      and records[0]["path"] == records[0]["paths"][0], f"record {records[0]}")
print("the JSON loads and says what it should")
