"""The host's JSON as a script reads it: valid UTF-8 for a file name that is
not, the name's bytes given as they were, byte-identical runs without the
timings, and with --trees one record per occurrence."""
import json
import os
import shutil
import subprocess
import sys

demo, models, work = (os.fsencode(argument) for argument in sys.argv[1:4])


def run(*arguments):
    done = subprocess.run([demo, *arguments], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    assert done.returncode == 0, f"status {done.returncode} for {arguments}"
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
check(document["schema_version"] == 1, "schema_version is not 1")
check(bytes(document["scene_file_bytes"]) == engine, "scene_file_bytes is not the file name")
check("\ufffd" in document["scene"], "the byte that is no UTF-8 is not replaced")
check("walk_seconds" not in first.decode() and "peak_resident_kib" not in document,
      "--no-timings left timings in")

# The truck with --trees: one record per occurrence, and stacks on the wheels.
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
print("the JSON loads and says what it should")
