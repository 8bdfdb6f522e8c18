#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/). Run it again after
changing a seed here; the files it writes are committed. Reproducers of faults found later go
into the corpus folders by hand (named after the fault) and are kept."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def read(path):
    with open(os.path.join(ROOT, path), "rb") as f:
        return f.read()


def bundle(entries):
    out = b"BRWBUNDL" + struct.pack("<II", 1, len(entries))
    for kind, name, data in entries:
        n = name.encode()
        out += struct.pack("<BI", kind, len(n)) + n + struct.pack("<I", len(data)) + data
    return out + struct.pack("<I", zlib.crc32(out) & 0xFFFFFFFF)


# Scenes (first byte even) and templates (odd).
put("scene_loader", "scene-small", b"\0" + read("tests/fixtures/net/bundle/bonus.scene.json"))
put("scene_loader", "template-tips", b"\1" + read("content/resources/Ui/Tips.template.json"))
put("scene_loader", "template-block", b"\1" + read("content/resources/Cell/Block.template.json"))
put("scene_loader", "scene-components",
    b'\0{"objects": [{"name": "A", "layer": 3, "transform": {"position": [1, 2, 3]},'
    b' "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}],'
    b' "children": [{"name": "B", "template": "Ui/Tips"}]}]}')
put("scene_loader", "scene-comments", b'\0// a scene\n{"objects": [ /* none */ ]}')
# A number no double holds aborted the game (out-of-range error, not a parse error).
put("scene_loader", "fault-number-out-of-range", b'\0{"objects": [{"name": "A", "layer": 1e999}]}')
put("scene_loader", "fault-number-out-of-range-template",
    b'\1{"object": {"name": "A", "transform": {"position": [-1e400, 0, 0]}}}')

put("scenario_script", "demo.scn", read("content/scenarios/demo.scn"))
put("scenario_script", "ads.scn", read("content/scenarios/ads.scn"))
put("scenario_script", "errors.scn",
    'seed 3\nboot\nwait -1\nrepeat 99999999999\nend\nexpect prefs. == 1\nteleport a b c\n')
put("scenario_script", "numbers.scn", "boot\nwait 1e999\nwait nan\napproach /Cell 1e308\n")

for name, text in [
    ("plain", "当前没有可以贩卖的物品!"),
    ("tags", "<color=#ff0000>red</color> <b>bold <i>both</i></b> <size=40>big</size>"),
    ("broken", "<color=>x</color> <b><i>crossed</b></i> <size=99999999999999>y</size> <"),
    ("names", "<color=red>a</color><color=#12345678>b</color><color=#fff>c"),
]:
    put("rich_text", name, text)

put("native_ad_answer", "answer", "title,Burrow;desc,dig out;img,http://127.0.0.1/a.png.webp;btn,go")
put("native_ad_answer", "odd", ";;,,;key;,value;key,first;key,second;a,b,c")

put("host_messages", "video", "ADManager\tonVideoComplete\t1\nADManager\tonVideoClose\t\n")
put("host_messages", "odd", "ADManager\tonRetrurnBtnStr\t0;0;-1;1e999;x\nNobody\tnothing\t\n"
    "ADManager\tonVideoFailed\t\xff\xfe\n")
put("host_messages", "exit", "ADManager\thostExitGame\t\nADManager\tonBannerClose\t\n")
put("host_messages", "every-message",
    "ADManager\tonVideoShow\t\nADManager\tonVideoComplete\t\nADManager\tonVideoFailed\terror 3\n"
    "ADManager\tonVideoClose\t\nADManager\tonBannerClose\t\n"
    "ADManager\tenterVivoGameCenterSucccess\t\n"
    "ADManager\tonRetrurnBtnStr\ttitle,Burrow;desc,dig out;img,http://127.0.0.1/a.png;btn,go\n"
    "ADManager\thostExitGame\t\n")

good = bundle([(1, "Tips", read("tests/fixtures/net/bundle/Tips.template.json")),
               (2, "Ad", read("tests/fixtures/net/bundle/Ad.png")),
               (3, "Notes", read("tests/fixtures/net/bundle/Notes.txt")),
               (4, "bonus", read("tests/fixtures/net/bundle/bonus.scene.json"))])
put("asset_bundle", "good", b"\0" + good)
put("asset_bundle", "good-fix-crc", b"\1" + good)
put("asset_bundle", "truncated", b"\0" + good[:40])
put("asset_bundle", "fault-scene-number-out-of-range",
    b"\1" + bundle([(4, "big", b'{"objects": [{"name": "A", "layer": 1e999}]}')]))

for name, text in [("chinese", "开始游戏"), ("english", "Start Game"), ("quotes", 'say "hi" \\ bye'),
                   ("number", "-12.5"), ("empty", "")]:
    put("localisation_rows", name, text)
