#!/usr/bin/env python3
# Writes the cell scene and its templates (content/scenes/cell.scene.json, content/resources/Cell/).
# The layout numbers live here in one place: change them here and run this script again. It also
# writes the cell's surface materials (content/resources/Materials/Cell/). --out DIR writes the
# same files under DIR/content instead.
import json, os, sys
OUT=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'content')
if sys.argv[1:2]==['--out'] and len(sys.argv)==3: OUT=os.path.join(sys.argv[2],'content')
elif len(sys.argv)>1: sys.exit("usage: make-cell-scene.py [--out DIR]")
os.makedirs(os.path.join(OUT,'scenes'),exist_ok=True)
def v(*a): return [round(x,4) for x in a]
def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, active=None):
    o={"name":name}
    if active is not None: o["active"]=active
    t={}
    if pos: t["position"]=v(*pos)
    if rot: t["rotation"]=v(*rot)
    if scale: t["scale"]=v(*scale)
    if t: o["transform"]=t
    if comps: o["components"]=comps
    if children: o["children"]=children
    return o
def mesh(p): return {"type":"MeshFilter","fields":{"primitive":p}}
def paint(col,unlit=False):
    # a textured material when the look has one (content/resources/Materials/Cell/), else a colour
    f={"material":{"asset":"Materials/Cell/"+col}} if col in MATS else {"color":PAINT[col]}
    if unlit: f["unlit"]=True
    return {"type":"MeshRenderer","fields":f}
def shape(p,col,unlit=False): return [mesh(p),paint(col,unlit)]   # a visible primitive
def box(size,center=(0,0,0),enabled=True):
    c={"type":"BoxCollider","fields":{"center":v(*center),"size":v(*size)}}
    if not enabled: c["enabled"]=False
    return c
def slab(name,x0,x1,y0,y1,z0,z1,col,collide=True):
    # a solid box between two corners: a Cube scaled to size, its collider the unit cube
    c=shape("Cube",col)+([box((1,1,1))] if collide else [])
    return obj(name,((x0+x1)/2,(y0+y1)/2,(z0+z1)/2),scale=(x1-x0,y1-y0,z1-z0),comps=c)
def ref(o,c=None):
    r={"object":o}
    if c and c!="Transform": r["component"]=c
    return r
def anim(params,layers=None,clips=None):
    f={"parameters":[{"name":n,"type":t} for n,t in params]}
    if clips: f["clips"]=clips
    if layers: f["layers"]=layers
    return {"type":"Animator","fields":f}
def curve(path,prop,keys):   # keys: (time, (x, y, z)) pairs
    return {"path":path,"property":prop,"keys":[{"time":t,"value":v(*x)} for t,x in keys]}
def clip(name,curves,loop=False):
    c={"name":name,"curves":curves}
    if loop: c["loop"]=True
    return c
def pose(name,values):       # a clip of one key per property: {(path, property): value}
    return clip(name,[curve(p,q,[(0,x)]) for (p,q),x in values.items()])
def state(name,c): return {"name":name,"clip":c}
def go(a,b,dur,cond=None,mode="If",exit=None):
    t={"from":a,"to":b,"duration":dur}
    if exit is not None: t["exitTime"]=exit
    if cond: t["conditions"]=[{"parameter":cond,"mode":mode}]
    return t
def layer(name,weight,states,transitions):
    return {"name":name,"weight":weight,"defaultState":states[0]["name"],"states":states,"transitions":transitions}

FLOOR=-0.24          # top of the block grid and of the cell floor
GX0,GX1,GZ0,GZ1,GY0=-2.08,1.92,-2.8,0.2,-6.24   # dig grid extents (after BlockPar moves)
SX0,SX1,SZ0,SZ1=-0.76,0.64,-2.0,-0.6              # shaft under the grid, around the platform
CX0,CX1,CZ0,CZ1,CEIL=-3.0,3.0,-3.5,4.0,2.76       # cell interior; CZ1 is the door line
WX0,WX1,WY0,WY1=0.7,1.4,1.85,2.35                 # the barred window in the back wall
PAINT_H=1.15                                      # the walls' painted lower band
KX0,KX1,KZ1=-4.0,10.0,6.6                         # corridor beyond the door
T=0.2
LOWEST=-9.5          # a little under the shaft's bottom (-9.2): below it the player is put back

# the look: surface colours by material, the lights and the scene's ambient
PAINT={"cord":"#1e1e1e","bulb":"#fff1c4","lighter":"#b8302a","carrot":"#e2761f","leaf":"#4f8a32",
       "bottle":"#1f5c34","label":"#d8cfa8","cork":"#8a6a44","leather":"#3b2a1f","sole":"#1a1614",
       "lace":"#a08a6a","duck":"#f2c84b","beak":"#e8892a","eye":"#101010","silver":"#c9c9c9",
       "uniform":"#2b3d63","uniform_dark":"#1c2744","belt":"#17130f","badge":"#d9b64a","skin":"#c99a78",
       "boot":"#141210","baton":"#1b1b1b","paper":"#f7f7f5","sky":"#0d1830","blanket":"#5b5f58",
       "pillow":"#d8d6cc","sleeve":"#b8612e","grip_black":"#1d1b19",
       "water":"#3c4a52","basin":"#9aa3a6"}
# textured materials: texture (content/resources/Textures, scripts/make-textures.py), tint, and
# repeats per metre of world space (walls, floors and blocks tile across objects) or 0 for the
# mesh's own uvs (small parts)
MATS={"concrete":("concrete","#b4b0a8",0.5),"ceiling":("concrete","#8e8c86",0.5),
      "corridor":("concrete","#8c8c88",0.5),"wall":("blocks","#d2cfc4",0.625),
      "wall_paint":("blocks","#6f8a72",0.625),"corridor_wall":("blocks","#9aa2a8",0.625),
      "earth":("earth","#ffffff",0.5),"pit":("earth","#a89a8a",0.5),"rock":("earth","#8a8886",0.5),
      "pile":("earth","#d0c4b4",0),"plank":("wood","#c8b090",0),"wood":("wood","#ffffff",0),
      "wood_dark":("wood","#8a7060",0),"handle":("wood","#e0c8a0",0),"handle_dark":("wood","#806050",0),
      "rug":("rug","#ffffff",0),"rug_roll":("rug","#c8b8b0",0),"porcelain":("porcelain","#ffffff",0),
      "mattress":("ticking","#ffffff",0),"bars":("steel","#7c7672",0),"steel":("steel","#b4b8bc",0),
      "steel_bright":("steel","#e8eef4",0),"iron":("steel","#6e7073",0),
      "gold":("steel","#f2d46a",0),
      "shade":("steel","#7c8c7e",0)}
def write_materials():
    d=os.path.join(OUT,'resources','Materials','Cell'); os.makedirs(d,exist_ok=True)
    for name,(tex,tint,world) in MATS.items():
        f={"color":tint,"mainTexture":{"asset":"Textures/"+tex}}
        if world: f["floats"]={"_WorldUvScale":world}
        with open(os.path.join(d,name+'.json'),'w') as out:
            out.write("// A surface of the cell (scripts/make-cell-scene.py): the %s texture tinted %s%s.\n"
                      % (tex,tint,", laid %g times a metre of world space" % world if world else "")
                      +json.dumps({"type":"Material","fields":f},ensure_ascii=False)+"\n")
write_materials()
# The cell is lit by its one lamp: a warm bulb hanging LAMP_DROP below the ceiling, so the ceiling
# catches its light in a pool around the cord, and a range a little beyond the cell, so the walls
# and corners fall off towards the dark (attenuation (1 - d^2/range^2)^2 times the cosine). The
# corridor's cooler light is its own; the night light and the ambient only keep the shadows
# readable.
# The lamp casts the scene's shadow: its Light looks straight down through a wide cone that takes
# in the floor, the furniture and the door; the ceiling and the tops of the walls lie outside it
# and are lit without one.
LAMP_LIGHT={"type":"Point","color":"#ffcf8a","intensity":1.55,"range":6.8,"shadows":True,"shadowAngle":150}
LAMP_DROP=0.55
CORRIDOR_LIGHT={"type":"Point","color":"#cfdcff","intensity":1.1,"range":6.5}
CORRIDOR_LIGHT_POS=(1.5,CEIL-0.3,5.4)
NIGHT_LIGHT={"type":"Directional","color":"#7f96c0","intensity":0.08}          # dim and cool
NIGHT_LIGHT_ROT=(55,35,0)
# Below the cell floor the light falls off with depth (exp(-0.12 per metre)): the pit darkens
# as it goes down.
RENDER={"ambientLight":"#1b1c24","background":"#030304","fog":False,"groundHeight":FLOOR,"depthDarkening":0.12}

# the moves (seconds): the hand's stroke comes down when the dig lands (0.3 s) and is back before
# the dig lock opens (0.6 s); tipping the dirt out ends when the water runs (0.5 s)
DOOR_OPEN_TIME=0.7; DOOR_SLIDE=(1.25,0,-0.15)    # the gate steps inside the wall line, then slides
RUG_ROLL_TIME=0.6
HAND_DIG_TIME,HAND_DIG_LANDS,HAND_TIP_TIME=0.6,0.3,0.5
GUARD_STEP_TIME,GUARD_STRIKE_TIME=0.5,0.6

# ------------------------------------------------------------------ templates
def write(rel, o, comment):
    p=os.path.join(OUT,'resources',rel+'.template.json'); os.makedirs(os.path.dirname(p),exist_ok=True)
    with open(p,'w') as f:
        f.write(comment+"\n"+json.dumps({"object":o},ensure_ascii=False,indent=1)+"\n")

write('Cell/Block', obj("Block",scale=(0.5,0.5,0.5),comps=shape("Cube","earth")+[box((1,1,1)),
      {"type":"Stone","fields":{"count":5,"effect":ref("Block/Dust","ParticleSystem")}}],
      children=[obj("Dust",comps=[{"type":"ParticleSystem","fields":{
        "main":{"duration":0.3,"loop":False,"startLifetime":0.6,"startSpeed":1.2,"startSize":0.15,
                "startColor":"#8a6a45ff","gravityModifier":0.6,"maxParticles":30,"playOnAwake":False},
        "emission":{"rateOverTime":0,"burstCount":12},"shape":{"radius":0.4}}}])]),
      "// One floor block of the dig site (0.5 m cube): five strokes break it, each with a dust burst.")

def part(name,prim,col,pos=None,rot=None,scale=None): return obj(name,pos,rot,scale,comps=shape(prim,col))
def no_shadow(o):
    # the first-person hand and what it holds float in front of a camera without a body: they
    # cast no shadow
    for c in o.get("components",[]):
        if c["type"]=="MeshRenderer": c["fields"]["castShadows"]=False
    for ch in o.get("children",[]): no_shadow(ch)
    return o
# the buried objects, each about a hand or two long so a lit corner of one shows in a dug face:
# (file, name, parts, collider size, collider centre height)
ITEMS=[("lighter","打火机",[part("Body","Cube","lighter",(0,0.075,0),scale=(0.1,0.15,0.045)),
                             part("Cap","Cube","steel_bright",(0,0.175,0),scale=(0.1,0.05,0.047)),
                             part("Wheel","Cylinder","iron",(0.015,0.215,0),(0,0,90),(0.03,0.012,0.03)),
                             part("Nozzle","Cube","iron",(-0.025,0.205,0),scale=(0.02,0.015,0.02))],(0.12,0.24,0.06),0.11),
       ("wrench","扳手",[part("Shaft","Cube","steel",scale=(0.05,0.022,0.32)),
                          part("Jaw","Cube","steel",(0,0,0.18),scale=(0.12,0.024,0.05)),
                          part("JawLeft","Cube","steel",(-0.04,0,0.225),scale=(0.035,0.024,0.07)),
                          part("JawRight","Cube","steel",(0.04,0,0.225),scale=(0.035,0.024,0.07)),
                          part("Ring","Cylinder","steel",(0,0,-0.18),scale=(0.09,0.012,0.09))],(0.13,0.06,0.5)),
       ("carrot","胡萝卜",[part("Root","Cone","carrot",(0,0,-0.13),(90,0,0),(0.085,0.3,0.085)),
                           part("Leaf0","Cube","leaf",(0,0,-0.2),(20,0,0),(0.015,0.01,0.14)),
                           part("Leaf1","Cube","leaf",(0.02,0.01,-0.2),(-10,25,0),(0.015,0.01,0.13)),
                           part("Leaf2","Cube","leaf",(-0.02,0.01,-0.2),(-10,-25,0),(0.015,0.01,0.12))],(0.1,0.1,0.46)),
       ("wine_bottle","酒瓶",[part("Bottle","Cylinder","bottle",(0,0.13,0),scale=(0.1,0.13,0.1)),
                               part("Shoulder","Sphere","bottle",(0,0.26,0),scale=(0.1,0.08,0.1)),
                               part("Neck","Cylinder","bottle",(0,0.33,0),scale=(0.036,0.06,0.036)),
                               part("Cork","Cylinder","cork",(0,0.4,0),scale=(0.03,0.015,0.03)),
                               part("Label","Cylinder","label",(0,0.14,0),scale=(0.104,0.05,0.104))],(0.12,0.42,0.12),0.21),
       ("shoes","鞋子",[obj(side,pos=(x,0,0),children=[
                           part("Sole","Cube","sole",(0,0.012,0),scale=(0.1,0.025,0.29)),
                           part("Heel","Cube","leather",(0,0.055,-0.07),scale=(0.095,0.07,0.14)),
                           part("Opening","Cylinder","sole",(0,0.09,-0.08),scale=(0.07,0.002,0.09)),
                           part("Toe","Sphere","leather",(0,0.035,0.06),scale=(0.095,0.055,0.17)),
                           part("Lace","Cube","lace",(0,0.07,0.02),(-25,0,0),(0.03,0.006,0.06))])
                        for side,x in (("Left",-0.065),("Right",0.065))],(0.25,0.12,0.3),0.05),
       ("duck","鸭子",[part("Body","Sphere","duck",(0,0.07,0),scale=(0.17,0.13,0.22)),
                       part("Tail","Cone","duck",(0,0.1,-0.085),(-55,0,0),(0.07,0.07,0.045)),
                       part("Head","Sphere","duck",(0,0.18,0.08),scale=(0.1,0.1,0.1)),
                       part("Beak","Cube","beak",(0,0.17,0.14),scale=(0.05,0.018,0.05)),
                       part("EyeLeft","Sphere","eye",(-0.035,0.2,0.115),scale=(0.018,0.018,0.018)),
                       part("EyeRight","Sphere","eye",(0.035,0.2,0.115),scale=(0.018,0.018,0.018))],(0.18,0.24,0.26),0.11),
       ("spoon","勺子",[part("Handle","Cube","silver",scale=(0.02,0.01,0.16)),
                        part("Bowl","Sphere","silver",(0,0,0.1),scale=(0.05,0.02,0.06))],(0.06,0.04,0.24))]
for it in ITEMS:
    fn,name,kids,sz=it[0],it[1],it[2],it[3]; cy=it[4] if len(it)>4 else 0
    write('Cell/Items/'+fn, obj(name,comps=[box(sz,(0,cy,0)),{"type":"PropItem"}],children=kids),
          "// A buried object of the dig site: found by digging, picked up by its name.")

# the hand: a sleeve of the prison overall and a fist around the shovel's handle (each shovel
# carries its own), or an open palm under the handful of dirt (Skin)
def fist(z):
    return obj("Fist",pos=(0,0,z),children=[
        part("Sleeve","Cylinder","sleeve",(0.03,-0.03,-0.16),(80,0,0),(0.075,0.1,0.075)),
        part("Cuff","Cylinder","skin",(0.03,-0.02,-0.06),(80,0,0),(0.055,0.02,0.055)),
        part("Palm","Sphere","skin",(0.03,0,0),scale=(0.05,0.075,0.1))]+
        [part("Finger%d"%i,"Capsule","skin",(0.0,0.02,-0.03+0.02*i),(0,0,70),(0.019,0.024,0.019)) for i in range(4)]+
        [part("Thumb","Capsule","skin",(-0.005,-0.024,0.03),(0,20,100),(0.02,0.026,0.02))])
# the catalogue's shovels (wood, iron, steel, gold), each better: a bigger blade of a better
# metal, a socket, then side rims, a collar, a pointed tip and a grip on the better ones. The
# wooden one's blade is a board shod with an iron cutting edge. Every blade is metal-coloured,
# never the HUD buttons' orange. The model is held tilted (Held): the handle runs down and in
# from the fist, so the blade's face is seen from above rather than edge on.
# (blade material, edge material, blade width, length, tip, rims, collar, grip)
SHOVELS=[("plank","iron",0.15,0.17,False,False,False,None),
         ("iron","iron",0.17,0.2,False,True,False,"T"),
         ("steel_bright","steel_bright",0.19,0.23,True,True,True,"D"),
         ("gold","gold",0.21,0.26,True,True,True,"D")]
HELD=(6,-6,0)      # the whole shovel's tilt in the hand: pitch down, yaw in towards the middle
BLADE_LIFT=-32       # the blade's own angle to the handle, its face turned up to the eye
for i,(metal,edge,w,l,tip,rims,collar,grip) in enumerate(SHOVELS):
    handle="handle" if i<2 else "handle_dark"
    z0=0.47   # where the handle meets the blade
    blade=[part("Plate","Cube",metal,scale=(w,0.014,l)),
           part("Step","Cube",edge,(0,0.008,-l/2+0.01),scale=(w+0.006,0.022,0.02))]
    if tip:
        blade.append(part("Tip","Cube",metal,(0,0,l/2),(0,45,0),(w*0.52,0.014,w*0.52)))
    else:   # a square blade's cutting edge: a strip of the edge metal
        blade.append(part("Edge","Cube",edge,(0,0,l/2-0.01),scale=(w+0.004,0.018,0.025)))
    if rims:
        blade+=[part("RimLeft","Cube",metal,(-w/2,0.009,0),scale=(0.012,0.02,l*0.92)),
                part("RimRight","Cube",metal,(w/2,0.009,0),scale=(0.012,0.02,l*0.92))]
    parts=[part("Handle","Cylinder",handle,(0,0,0.2),(90,0,0),(0.032,0.27,0.032)),
           part("Socket","Cone",edge,(0,0,z0+0.04),(-90,0,0),(0.06,0.1,0.05)),
           obj("Blade",pos=(0,-0.01,z0+l/2),rot=(BLADE_LIFT,0,0),children=blade)]
    if collar: parts.append(part("Collar","Cylinder",metal,(0,0,z0-0.03),(90,0,0),(0.042,0.03,0.042)))
    if grip=="T": parts.append(part("Grip","Cylinder","handle_dark",(0,0,-0.07),(0,0,90),(0.035,0.07,0.035)))
    if grip=="D":
        parts+=[part("GripBar","Cylinder","grip_black",(0,0,-0.16),(0,0,90),(0.035,0.06,0.035)),
                part("GripLeft","Cube","grip_black",(-0.055,0,-0.11),scale=(0.015,0.02,0.11)),
                part("GripRight","Cube","grip_black",(0.055,0,-0.11),scale=(0.015,0.02,0.11))]
    parts.append(fist(0.16))
    write('Cell/Shovels/shovel_%d'%i, no_shadow(obj("Shovel%d"%i,children=[obj("Held",rot=HELD,children=parts)])),
        "// Shovel model %d (%s blade) held in the first-person hand, with the fist around it." % (i,metal))

# ------------------------------------------------------------------ scene
objs=[]
objs.append(obj("GameManager",comps=[{"type":"GameManager","fields":{"IsStart":False}}]))
objs.append(obj("HollowGame",comps=[{"type":"HollowGame","fields":{
    "ui":ref("Canvas","PlayerUi"),"player":ref("Player","H_Player"),"farmer":ref("farmer","Farmer"),
    "mound":ref("Cell/土堆"),"block":{"template":"Cell/Block"},"Plane":ref("Shaft/Platform"),
    "ItemList":[{"template":"Cell/Items/"+it[0]} for it in ITEMS],
    "PlacePosList":[ref("Cell/桌子/Places/Place%d"%i,"Transform") for i in range(10)],
    "ItemPar":ref("Dig/Items","Transform"),"BlockPar":ref("Dig/Blocks","Transform"),
    "ColletList":ref("Bag","Transform"),"doorAni":ref("Cell/Door","Animator"),"MaxCount":20}}]))

# cell shell
floor=[slab("North",CX0,CX1,FLOOR-T,FLOOR,GZ1,CZ1,"concrete"),slab("South",CX0,CX1,FLOOR-T,FLOOR,CZ0,GZ0,"concrete"),
       slab("West",CX0,GX0,FLOOR-T,FLOOR,GZ0,GZ1,"concrete"),slab("East",GX1,CX1,FLOOR-T,FLOOR,GZ0,GZ1,"concrete")]
# The walls: brick above, painted a darker green below. Where only the cell sees them, the band
# is the wall's own lower part, so no pixel is drawn twice; the front wall's band is a skin a hair
# in front of it, as the corridor sees that wall's other face. No collider on the skins.
B=FLOOR+PAINT_H
def wall(name,x0,x1,y0,y1,z0,z1):   # split at the band's top
    out=[]
    if y0<B: out.append(slab(name+"Paint",x0,x1,y0,min(y1,B),z0,z1,"wall_paint"))
    if y1>B: out.append(slab(name,x0,x1,max(y0,B),y1,z0,z1,"wall"))
    return out
walls=(wall("WallWest",CX0-T,CX0,FLOOR,CEIL,CZ0-T,CZ1)+wall("WallEast",CX1,CX1+T,FLOOR,CEIL,CZ0-T,CZ1)+
       wall("WallBack",CX0-T,WX0,FLOOR,CEIL,CZ0-T,CZ0)+wall("WallBackRight",WX1,CX1+T,FLOOR,CEIL,CZ0-T,CZ0)+
       wall("WallBackBelow",WX0,WX1,FLOOR,WY0,CZ0-T,CZ0)+
       [slab("WallBackAbove",WX0,WX1,WY1,CEIL,CZ0-T,CZ0,"wall"),
        slab("WallFrontLeft",KX0,-0.6,FLOOR,CEIL,CZ1-0.1,CZ1+0.1,"wall"),slab("WallFrontRight",0.6,KX1,FLOOR,CEIL,CZ1-0.1,CZ1+0.1,"wall"),
        slab("Lintel",-0.6,0.6,2.2,CEIL,CZ1-0.1,CZ1+0.1,"wall")])
P=0.004
walls+=[slab("PaintFrontLeft",CX0,-0.6,FLOOR,FLOOR+PAINT_H,CZ1-0.1-P,CZ1-0.1,"wall_paint",False),
        slab("PaintFrontRight",0.6,CX1,FLOOR,FLOOR+PAINT_H,CZ1-0.1-P,CZ1-0.1,"wall_paint",False)]
# the window: night sky behind three bars and a sill, set in the back wall
window=obj("Window",pos=((WX0+WX1)/2,(WY0+WY1)/2,CZ0-T/2),children=[
    obj("Sky",pos=(0,0,-0.25),scale=(WX1-WX0+0.4,WY1-WY0+0.4,0.02),comps=shape("Cube","sky",unlit=True)),
    part("Sill","Cube","concrete",(0,-(WY1-WY0)/2-0.02,0.06),scale=(WX1-WX0+0.12,0.04,T+0.12))]+
    [part("Bar%d"%i,"Cylinder","bars",((i-1)*(WX1-WX0)/4,0,0),scale=(0.025,(WY1-WY0)/2,0.025)) for i in range(3)]+
    [part("Cross","Cube","bars",scale=(WX1-WX0,0.03,0.03))])
ceiling=obj("Ceiling",children=[slab("Slab",CX0-T,CX1+T,CEIL,CEIL+T,CZ0-T,CZ1,"ceiling"),
        # the bulb hangs just under a shallow shade (a cone, apex up; the bulb lights its underside)
        # on a cord up to the ceiling
        obj("Lamp",pos=(0,CEIL-LAMP_DROP,0.5),children=[
            obj("Light",rot=(90,0,0),comps=[{"type":"Light","fields":LAMP_LIGHT}]),
            obj("Cord",pos=(0,(LAMP_DROP+0.2)/2,0),scale=(0.01,(LAMP_DROP-0.2)/2,0.01),comps=shape("Cylinder","cord")),
            obj("Bulb",scale=(0.12,0.12,0.12),comps=shape("Sphere","bulb",unlit=True)),
            obj("Shade",pos=(0,0.08,0),scale=(0.34,0.12,0.34),comps=shape("Cone","shade"))])])
# the barred door: its Gate (bars and rail) steps in behind the wall line and slides aside
bars=[obj("Bar%d"%i,pos=(-0.54+0.18*i,1.1,0),scale=(0.04,1.1,0.04),comps=shape("Cylinder","bars")+[box((1,2,1))]) for i in range(7)]
bars.append(obj("Rail",pos=(0,2.0,0),scale=(1.2,0.05,0.05),comps=shape("Cube","bars")+[box((1,1,1))]))
bars+=[part("Brace","Cube","bars",(0,1.05,0),scale=(1.2,0.06,0.045)),part("Foot","Cube","bars",(0,0.1,0),scale=(1.2,0.06,0.045)),
       part("Lock","Cube","iron",(0.45,1.05,0),scale=(0.14,0.2,0.09)),part("Keyhole","Cube","sole",(0.45,1.02,-0.047),scale=(0.02,0.04,0.004))]
SHUT,INSIDE=(0,0,0),(0,0,DOOR_SLIDE[2])
door_clips=[pose("DoorShut",{("Gate","Position"):SHUT}),
    clip("DoorOpening",[curve("Gate","Position",[(0,SHUT),(0.2*DOOR_OPEN_TIME,INSIDE),(DOOR_OPEN_TIME,DOOR_SLIDE)])]),
    clip("DoorClosing",[curve("Gate","Position",[(0,DOOR_SLIDE),(0.8*DOOR_OPEN_TIME,INSIDE),(DOOR_OPEN_TIME,SHUT)])])]
door_layer=layer("Base",1,[state("Shut","DoorShut"),state("Opening","DoorOpening"),state("Closing","DoorClosing")],
    [go("Shut","Opening",0,"open"),go("Opening","Closing",0.1,"open","IfNot"),go("Closing","Opening",0.1,"open")])
door=obj("Door",pos=(0,FLOOR,CZ1),comps=[anim([("open","Bool")],[door_layer],door_clips)],children=[obj("Gate",children=bars)])
frame=obj("DoorFrame",children=[slab("JambLeft",-0.6,-0.57,FLOOR,2.2,CZ1-0.1,CZ1+0.1,"bars",False),
    slab("JambRight",0.57,0.6,FLOOR,2.2,CZ1-0.1,CZ1+0.1,"bars",False),slab("Head",-0.6,0.6,2.17,2.2,CZ1-0.1,CZ1+0.1,"bars",False)])
toilet=obj("马桶",pos=(2.5,FLOOR,-2.95),rot=(0,270,0),comps=[box((0.7,0.8,0.5),(0,0.4,0))],children=[
    part("Pedestal","Cylinder","porcelain",(0,0.1,0.05),scale=(0.26,0.1,0.32)),
    part("Bowl","Cylinder","porcelain",(0,0.3,0.08),scale=(0.42,0.13,0.5)),
    part("Seat","Cylinder","porcelain",(0,0.44,0.08),scale=(0.44,0.012,0.52)),
    part("Water","Cylinder","water",(0,0.452,0.1),scale=(0.3,0.002,0.36)),
    part("Tank","Cube","porcelain",(0,0.63,-0.2),scale=(0.45,0.38,0.16)),
    part("Lid","Cube","porcelain",(0,0.835,-0.2),scale=(0.48,0.03,0.19)),
    part("Flush","Cube","steel",(0.17,0.74,-0.115),scale=(0.06,0.02,0.02))])
# the sink by the toilet on the east wall, a steel mirror plate over it
sink=obj("Sink",pos=(2.78,FLOOR,-1.75),children=[
    part("Pedestal","Cylinder","porcelain",(0.02,0.36,0),scale=(0.14,0.36,0.14)),
    part("Basin","Cube","porcelain",(0,0.8,0),scale=(0.4,0.14,0.5)),
    part("Hollow","Cube","basin",(-0.02,0.871,0),scale=(0.3,0.004,0.38)),
    part("Tap","Cylinder","steel",(0.15,0.93,0),scale=(0.03,0.06,0.03)),
    part("Spout","Cube","steel",(0.1,0.98,0),scale=(0.12,0.02,0.025)),
    part("Mirror","Cube","steel_bright",(0.215,1.45,0),scale=(0.01,0.4,0.32))])
# the bunk bed against the west wall at the back: steel posts and frames, two mattresses
BX0,BX1,BZ0,BZ1=-2.97,-2.3,-3.45,-1.45
def bunk_level(name,y):
    return obj(name,pos=((BX0+BX1)/2,y,(BZ0+BZ1)/2),children=[
        part("Frame","Cube","bars",scale=(BX1-BX0,0.05,BZ1-BZ0)),
        part("Mattress","Cube","mattress",(0,0.085,0),scale=(BX1-BX0-0.04,0.12,BZ1-BZ0-0.04)),
        part("Pillow","Cube","pillow",(0,0.17,-(BZ1-BZ0)/2+0.2),rot=(8,0,0),scale=(0.5,0.08,0.28))])
posts=[part("Post%d"%i,"Cube","bars",(x,FLOOR+0.9,z),scale=(0.045,1.8,0.045))
       for i,(x,z) in enumerate([(BX0+0.02,BZ0+0.02),(BX1-0.02,BZ0+0.02),(BX0+0.02,BZ1-0.02),(BX1-0.02,BZ1-0.02)])]
bunk=obj("Bunk",comps=[box((BX1-BX0,1.85,BZ1-BZ0),((BX0+BX1)/2,FLOOR+0.925,(BZ0+BZ1)/2))],
    children=posts+[bunk_level("Lower",FLOOR+0.38),bunk_level("Upper",FLOOR+1.4),
        part("Blanket","Cube","blanket",((BX0+BX1)/2,FLOOR+0.52,(BZ0+BZ1)/2+0.35),scale=(BX1-BX0-0.02,0.035,0.9)),
        part("Rung0","Cube","bars",(BX1-0.02,FLOOR+0.8,BZ1-0.35),scale=(0.03,0.03,0.6)),
        part("Rung1","Cube","bars",(BX1-0.02,FLOOR+1.1,BZ1-0.35),scale=(0.03,0.03,0.6))])
places=[obj("Place%d"%i,pos=(-0.22+0.44*(i%2),0.82,-0.72+0.36*(i//2))) for i in range(10)]
table=obj("桌子",pos=(-2.4,FLOOR,2.2),comps=[box((0.9,0.8,1.8),(0,0.4,0))],children=[
    obj("Top",pos=(0,0.77,0),scale=(0.9,0.06,1.8),comps=shape("Cube","wood"))]+
    [obj("Leg%d"%i,pos=(sx*0.4,0.37,sz*0.85),scale=(0.05,0.74,0.05),comps=shape("Cube","wood_dark")) for i,(sx,sz) in enumerate([(-1,-1),(1,-1),(-1,1),(1,1)])]+
    [obj("Places",children=places)])
# the rug over the dig site. Flat ("flip" false): its mesh collider (the plane of its own MeshFilter,
# not drawn) hides the blocks. Rolled up ("flip" true): the Cloth shrinks to the far (-z) edge while
# the Roll grows there, where the box collider the game enables then sits.
RX,RZ,RW,RD=(GX0+GX1)/2,(GZ0+GZ1)/2,4.3,3.3
def roll_scale(r): return (2*r,5,2*r/(RD/10))     # a cylinder along x of radius r, the rug's width
RUG_FLAT={("Cloth","Position"):(0,0,0),("Cloth","Scale"):(1,1,1),("Roll","Position"):(0,0.02,-5),("Roll","Scale"):roll_scale(0.02)}
RUG_ROLLED={("Cloth","Position"):(0,0.005,-5.4),("Cloth","Scale"):(1,1,0.04),("Roll","Position"):(0,0.15,-5.6),("Roll","Scale"):roll_scale(0.15)}
rug_layer=layer("Base",1,[state("Flat","RugFlat"),state("Rolled","RugRolled")],
    [go("Flat","Rolled",RUG_ROLL_TIME,"flip"),go("Rolled","Flat",RUG_ROLL_TIME,"flip","IfNot")])
rug=obj("地毯",pos=(RX,FLOOR+0.01,RZ),scale=(RW/10,1,RD/10),comps=[mesh("Plane"),{"type":"MeshCollider"},
    box((10,0.3,1.2),(0,0.15,-5.6),enabled=False),anim([("flip","Bool")],[rug_layer],[pose("RugFlat",RUG_FLAT),pose("RugRolled",RUG_ROLLED)])],
    children=[obj("Cloth",comps=shape("Plane","rug")),
              obj("Roll",pos=RUG_FLAT[("Roll","Position")],rot=(0,0,90),scale=RUG_FLAT[("Roll","Scale")],comps=shape("Cylinder","rug_roll"))])
pile=obj("土堆",pos=(2.4,FLOOR,1.0),scale=(2.5,2.5,2.5),active=False,comps=[box((0.3,0.12,0.3),(0,0.06,0))],
    children=[obj("Model",pos=(0,0.02,0),scale=(0.3,0.1,0.3),comps=shape("Sphere","pile"))])
objs.append(obj("Cell",children=[obj("Floor",children=floor),obj("Walls",children=walls),window,ceiling,door,frame,
                                  toilet,sink,bunk,table,rug,pile]))

# dig site: the grid is built at start; the pit walls keep a digger inside it
pit=[slab("PitWest",GX0-0.3,GX0,GY0,FLOOR-T,GZ0-0.3,GZ1+0.3,"pit"),slab("PitEast",GX1,GX1+0.3,GY0,FLOOR-T,GZ0-0.3,GZ1+0.3,"pit"),
     slab("PitSouth",GX0,GX1,GY0,FLOOR-T,GZ0-0.3,GZ0,"pit"),slab("PitNorth",GX0,GX1,GY0,FLOOR-T,GZ1,GZ1+0.3,"pit"),
     slab("BottomSouth",GX0,GX1,GY0-T,GY0,GZ0,SZ0,"pit"),slab("BottomNorth",GX0,GX1,GY0-T,GY0,SZ1,GZ1,"pit"),
     slab("BottomWest",GX0,SX0,GY0-T,GY0,SZ0,SZ1,"pit"),slab("BottomEast",SX1,GX1,GY0-T,GY0,SZ0,SZ1,"pit")]
objs.append(obj("Dig",children=[obj("Blocks"),obj("Items"),obj("Pit",children=pit)]))
shaft=[slab("WallWest",SX0-T,SX0,-9.0,GY0-T,SZ0-T,SZ1+T,"rock"),slab("WallEast",SX1,SX1+T,-9.0,GY0-T,SZ0-T,SZ1+T,"rock"),
       slab("WallSouth",SX0,SX1,-9.0,GY0-T,SZ0-T,SZ0,"rock"),slab("WallNorth",SX0,SX1,-9.0,GY0-T,SZ1,SZ1+T,"rock"),
       slab("Bottom",SX0,SX1,-9.2,-9.0,SZ0,SZ1,"rock")]
# local +x is up (rotation z 90); the top face is at the pivot
platform=obj("Platform",pos=(-0.06,-8.63,-1.3),rot=(0,0,90),comps=[{"type":"PlaneUp"},box((0.1,1.3,1.3),(-0.05,0,0))],
    children=[obj("Model",pos=(-0.05,0,0),scale=(0.1,1.3,1.3),comps=shape("Cube","plank"))])
objs.append(obj("Shaft",children=shaft+[platform]))
objs.append(obj("Bag"))

# corridor and guard
corr=[slab("Floor",KX0,KX1,FLOOR-T,FLOOR,CZ1+0.1,KZ1,"corridor"),slab("Ceiling",KX0,KX1,CEIL,CEIL+T,CZ1-0.1,KZ1,"ceiling"),
      slab("WallBack",KX0,KX1,FLOOR,CEIL,KZ1,KZ1+T,"corridor_wall"),slab("EndWest",KX0-T,KX0,FLOOR,CEIL,CZ1-0.1,KZ1+T,"corridor_wall"),
      slab("EndEast",KX1,KX1+T,FLOOR,CEIL,CZ1-0.1,KZ1+T,"corridor_wall"),
      obj("Light",pos=CORRIDOR_LIGHT_POS,comps=[{"type":"Light","fields":CORRIDOR_LIGHT}])]
objs.append(obj("Corridor",children=corr))
route=[obj("Post",pos=(8.5,FLOOR,5.5)),obj("WayPoint",pos=(0.8,FLOOR,5.5)),obj("Door",pos=(0,FLOOR,4.45))]
objs.append(obj("GuardRoute",children=route))
# the guard's Figure bobs while he runs, his legs and his free arm swinging; his Arm swings the
# baton down in a strike. His root is moved by his walks, so only the parts below it are animated.
SHOULDER=(0.3,1.42,0); SHOULDER_LEFT=(-0.3,1.42,0); HIP=0.82
LIMBS=("Figure/ArmLeft","Figure/LegLeft","Figure/LegRight")
def guard_pose(fig_pos,fig_rot,arm):
    p={("Figure","Position"):fig_pos,("Figure","Rotation"):fig_rot,("Figure/Arm","Rotation"):arm}
    p.update({(l,"Rotation"):(0,0,0) for l in LIMBS})
    return p
def swing(path,deg,h):   # a limb swinging deg forward and back over one step
    return curve(path,"Rotation",[(0,(-deg,0,0)),(h/2,(deg,0,0)),(h,(-deg,0,0))])
h=GUARD_STEP_TIME
guard_clips=[pose("GuardRest",guard_pose((0,0,0),(0,0,0),(0,0,0))),
    clip("GuardRun",[curve("Figure","Position",[(0,(0,0,0)),(h/4,(0,0.06,0)),(h/2,(0,0,0)),(3*h/4,(0,0.06,0)),(h,(0,0,0))]),
                     curve("Figure","Rotation",[(0,(8,0,-3)),(h/2,(8,0,3)),(h,(8,0,-3))]),
                     swing("Figure/Arm",20,h),swing("Figure/ArmLeft",-30,h),
                     swing("Figure/LegLeft",28,h),swing("Figure/LegRight",-28,h)],loop=True),
    clip("GuardStrike",[curve("Figure","Position",[(0,(0,0,0))]),curve("Figure","Rotation",[(0,(0,0,0)),(0.5*GUARD_STRIKE_TIME,(10,0,0)),(GUARD_STRIKE_TIME,(0,0,0))]),
                        curve("Figure/Arm","Rotation",[(0,(0,0,0)),(0.35*GUARD_STRIKE_TIME,(-150,0,0)),(0.6*GUARD_STRIKE_TIME,(-40,0,0)),(GUARD_STRIKE_TIME,(0,0,0))]),
                        curve("Figure/ArmLeft","Rotation",[(0,(0,0,0)),(0.35*GUARD_STRIKE_TIME,(-25,0,-10)),(GUARD_STRIKE_TIME,(0,0,0))]),
                        curve("Figure/LegLeft","Rotation",[(0,(0,0,0)),(0.5*GUARD_STRIKE_TIME,(-15,0,0)),(GUARD_STRIKE_TIME,(0,0,0))]),
                        curve("Figure/LegRight","Rotation",[(0,(0,0,0)),(0.5*GUARD_STRIKE_TIME,(10,0,0)),(GUARD_STRIKE_TIME,(0,0,0))])])]
def arm(name,at,baton):
    return obj(name,pos=at,children=[
        part("Sleeve","Capsule","uniform",(0,-0.22,0),scale=(0.12,0.2,0.12)),
        part("Cuff","Cylinder","uniform_dark",(0,-0.47,0),scale=(0.1,0.03,0.1)),
        part("Hand","Sphere","skin",(0,-0.55,0.01),scale=(0.1,0.11,0.09))]+
        ([part("Baton","Cylinder","baton",(0,-0.56,0.17),(90,0,0),(0.045,0.22,0.045))] if baton else []))
def leg(name,x):
    return obj(name,pos=(x,HIP,0),children=[
        part("Trouser","Cube","uniform_dark",(0,-0.36,0),scale=(0.16,0.72,0.19)),
        part("Boot","Cube","boot",(0,-0.76,0.04),scale=(0.17,0.12,0.29))])
figure=obj("Figure",children=[
    part("Body","Cube","uniform",(0,1.13,0),scale=(0.5,0.62,0.27)),
    part("Belt","Cube","belt",(0,0.84,0),scale=(0.48,0.07,0.28)),
    part("Buckle","Cube","badge",(0,0.84,0.143),scale=(0.07,0.05,0.01)),
    part("Badge","Cube","badge",(-0.12,1.3,0.138),scale=(0.06,0.07,0.01)),
    part("Collar","Cylinder","uniform_dark",(0,1.45,0),scale=(0.2,0.02,0.18)),
    part("Neck","Cylinder","skin",(0,1.5,0),scale=(0.12,0.05,0.12)),
    part("Head","Sphere","skin",(0,1.66,0),scale=(0.24,0.27,0.25)),
    part("Nose","Cube","skin",(0,1.65,0.125),scale=(0.04,0.06,0.04)),
    part("EyeLeft","Sphere","eye",(-0.05,1.7,0.112),scale=(0.03,0.025,0.02)),
    part("EyeRight","Sphere","eye",(0.05,1.7,0.112),scale=(0.03,0.025,0.02)),
    part("Cap","Cylinder","uniform_dark",(0,1.8,0),scale=(0.27,0.05,0.28)),
    part("Crown","Cylinder","uniform_dark",(0,1.84,0.01),scale=(0.3,0.02,0.32)),
    part("Visor","Cube","belt",(0,1.77,0.15),rot=(-12,0,0),scale=(0.22,0.015,0.1)),
    part("CapBadge","Cube","badge",(0,1.82,0.15),scale=(0.04,0.035,0.01)),
    arm("Arm",SHOULDER,True),arm("ArmLeft",SHOULDER_LEFT,False),leg("LegLeft",-0.12),leg("LegRight",0.12)])
guard_layer=layer("Base",1,[state("Idle","GuardRest"),state("Run","GuardRun"),state("Strike","GuardStrike")],
    [go("*","Strike",0.05,"atk"),go("Idle","Run",0.15,"run"),go("Run","Idle",0.2,"run","IfNot"),
     go("Strike","Run",0.1,"run",exit=1),go("Strike","Idle",0.1,"run","IfNot",exit=1)])
objs.append(obj("farmer",pos=(8.5,FLOOR,5.5),rot=(0,270,0),comps=[box((0.6,1.8,0.4),(0,0.9,0)),
    anim([("run","Bool"),("atk","Trigger")],[guard_layer],guard_clips),
    {"type":"Farmer","fields":{"ani":ref("farmer","Animator"),"paper":ref("farmer/卷纸"),
        "target":ref("farmer/Target","Transform"),
        "Paths":[ref("GuardRoute/Post","Transform"),ref("GuardRoute/WayPoint","Transform"),ref("GuardRoute/Door","Transform")]}}],
    children=[figure,
              obj("Target",pos=(0,1.2,0.1)),
              obj("卷纸",pos=(0.2,1.0,0.33),rot=(0,0,90),active=False,scale=(0.1,0.06,0.1),
                  comps=shape("Cylinder","paper")+[box((1,2,1))])]))

# player: the hand's Grip carries the shovels and the bare hand; its two layers move the Grip, the
# shovel layer in a dig stroke ("hollow"), the carry layer tipping the dirt out ("take")
REST={("Grip","Position"):(0,0,0),("Grip","Rotation"):(0,0,0)}
d,l=HAND_DIG_TIME,HAND_DIG_LANDS
hand_clips=[pose("HandRest",REST),
    clip("HandDig",[curve("Grip","Position",[(0,(0,0,0)),(0.4*l,(0,0.06,-0.08)),(l,(0,-0.08,0.18)),(d,(0,0,0))]),
                    curve("Grip","Rotation",[(0,(0,0,0)),(0.4*l,(-30,0,0)),(l,(35,0,0)),(d,(0,0,0))])]),
    clip("HandTip",[curve("Grip","Position",[(0,(0,0,0)),(HAND_TIP_TIME/2,(0,-0.05,0.12)),(HAND_TIP_TIME,(0,0,0))]),
                    curve("Grip","Rotation",[(0,(0,0,0)),(HAND_TIP_TIME/2,(55,0,-20)),(HAND_TIP_TIME,(0,0,0))])])]
hand_layers=[layer("Shovel",1,[state("Idle","HandRest"),state("Dig","HandDig")],
                   [go("Idle","Dig",0.05,"hollow"),go("Dig","Idle",0.05,exit=1)]),
             layer("Carry",0,[state("Idle","HandRest"),state("Tip","HandTip")],
                   [go("Idle","Tip",0.05,"take"),go("Tip","Idle",0.05,exit=1)])]
G="Player/Camera/Hand/Grip/"
shovels=[{"template":"Cell/Shovels/shovel_%d"%i,"name":"Shovel%d"%i,"active":False} for i in range(4)]
hand=no_shadow(obj("Hand",pos=(0.3,-0.35,0.5),comps=[anim([("hollow","Trigger"),("take","Trigger")],hand_layers,hand_clips),
      {"type":"Hand","fields":{"skin":ref(G+"Skin"),"Mound":ref(G+"Mound"),
        "handAni":ref("Player/Camera/Hand","Animator"),"camRig":ref("Player/Camera","Camera"),
        "hollowPos":ref("Player/Camera/HollowPos","Transform"),"takePos":ref("Player/Camera/TakePos","Transform"),
        "shovels":[ref(G+"Shovel%d"%i) for i in range(4)]}}],
      children=[obj("Grip",children=[
                obj("Skin",active=False,children=[
                    part("Sleeve","Cylinder","sleeve",(0,-0.03,-0.12),(80,0,0),(0.1,0.12,0.1)),
                    part("Palm","Cube","skin",(0,0,0.06),scale=(0.1,0.03,0.11))]+
                    [part("Finger%d"%i,"Capsule","skin",(-0.036+0.024*i,0.008,0.15),(70,0,0),(0.021,0.035,0.021)) for i in range(4)]+
                    [part("Thumb","Capsule","skin",(0.06,0.012,0.07),(70,-40,0),(0.024,0.032,0.024))]),
                obj("Mound",active=False,pos=(0,0.05,0.1),scale=(0.15,0.08,0.15),comps=shape("Sphere","pile"))]+shovels)]))
player=obj("Player",pos=(0.5,FLOOR,2.8),rot=(0,180,0),comps=[
    {"type":"FirstPersonController","fields":{"radius":0.3,"height":1.8,"MoveSpeed":4.0,"LowestHeight":LOWEST}},
    {"type":"H_Player","fields":{"hand":ref("Player/Camera/Hand","Hand"),"isFlip":True,
        "firstPer":ref("Player","FirstPersonController")}}],
    children=[obj("Camera",pos=(0,1.6,0),comps=[{"type":"Camera","fields":{"isMain":True,"fieldOfView":60,"nearClipPlane":0.2,"farClipPlane":100}},
            {"type":"PostEffect","fields":{"briSatConShader":"ImageEffect/BrightnessSaturationContrast",
                "briSatConMaterial":{"asset":"Materials/BriSatCon"},"brightness":1,"saturation":1,"contrast":1}}],
        children=[hand,obj("HollowPos",pos=(0.3,-0.35,0.5)),obj("TakePos",pos=(0.0,-0.3,0.4),rot=(20,0,0))])])
objs.append(player)
objs.append(obj("Lighting",comps=[{"type":"RenderSettings","fields":RENDER}],
    children=[obj("NightLight",rot=NIGHT_LIGHT_ROT,comps=[{"type":"Light","fields":NIGHT_LIGHT}])]))

# HUD
def rt(size,pos=(0,0),amin=(0.5,0.5),amax=None,pivot=(0.5,0.5)):
    return {"type":"RectTransform","fields":{"anchorMin":list(amin),"anchorMax":list(amax or amin),"pivot":list(pivot),
            "sizeDelta":list(size),"anchoredPosition":list(pos)}}
def text(name,s,size,pos,amin=(0.5,0.5),fs=40,align="MiddleCenter",col="#ffffffff"):
    return obj(name,comps=[rt(size,pos,amin),{"type":"Text","fields":{"text":s,"fontSize":fs,"alignment":align,"color":col,"raycastTarget":False}}])
def label(s,fs=40): return text("Text",s,(0,0),(0,0),fs=fs) | {"components":[
    {"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"pivot":[0.5,0.5],"sizeDelta":[0,0]}},
    {"type":"Text","fields":{"text":s,"fontSize":fs,"alignment":"MiddleCenter","color":"#ffffffff","raycastTarget":False}}]}
def button(name,s,size,pos,amin=(0.5,0.5),col="#d98a2bcc",extra=None,active=None,fs=40):
    return obj(name,active=active,comps=[rt(size,pos,amin),{"type":"Image","fields":{"color":col}}]+(extra or [{"type":"Button"}]),
               children=[label(s,fs)])
def slider(name,size,pos,amin,lo,hi,val,interact=True,path="",handle=False):
    f={"fillRect":ref(path+"/Fill","RectTransform"),"direction":"LeftToRight","minValue":lo,"maxValue":hi,
       "wholeNumbers":True,"value":val}
    if not interact: f["interactable"]=False
    kids=[obj("Fill",comps=[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"pivot":[0.5,0.5],"sizeDelta":[0,0]}},
                            {"type":"Image","fields":{"color":"#e0c040ff","raycastTarget":False}}])]
    if handle:   # a knob at the value, taller than the bar, so the slider reads as one to drag
        f["handleRect"]=ref(path+"/Handle","RectTransform")
        kids.append(obj("Handle",comps=[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[0,1],"pivot":[0.5,0.5],"sizeDelta":[40,36]}},
                                        {"type":"Image","fields":{"color":"#fff4d8ff","raycastTarget":False}}]))
    return obj(name,comps=[rt(size,pos,amin),{"type":"Image","fields":{"color":"#00000088"}},{"type":"Slider","fields":f}],
        children=kids)
C="Canvas/"
sell=obj("SellPanel",active=False,comps=[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"pivot":[0.5,0.5],"sizeDelta":[0,0]}},
    {"type":"CanvasGroup"},{"type":"WantsPointer"},{"type":"SellPanel","fields":{"canvasGroup":ref(C+"SellPanel","CanvasGroup"),"target":ref(C+"SellPanel/Body","Transform"),
      "SellBtn":ref(C+"SellPanel/Body/SellBtn","Button"),"CloseBtn":ref(C+"SellPanel/Body/CloseBtn","Button"),
      "minTxt":ref(C+"SellPanel/Body/MinTxt","Text"),"maxTxt":ref(C+"SellPanel/Body/MaxTxt","Text"),
      "priceTxt":ref(C+"SellPanel/Body/PriceTxt","Text"),"rateTxt":ref(C+"SellPanel/Body/RateTxt","Text"),
      "AdjustPrice":ref(C+"SellPanel/Body/AdjustPrice","Slider")}}],
    children=[obj("Mask",comps=[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"pivot":[0.5,0.5],"sizeDelta":[0,0]}},{"type":"Image","fields":{"color":"#00000099"}}]),
      obj("Body",comps=[rt((1000,640)),{"type":"Image","fields":{"color":"#4a3b2cf0"}}],children=[
        text("Title","和狱警谈价",(900,90),(0,250),fs=56),
        text("PriceTxt","120",(600,90),(0,140),fs=64),
        slider("AdjustPrice",(700,50),(0,40),(0.5,0.5),120,240,120,path=C+"SellPanel/Body/AdjustPrice",handle=True),
        text("MinTxt","120",(200,60),(-420,40),fs=40),text("MaxTxt","240",(200,60),(420,40),fs=40),
        text("RateTxt","谈判几率: 100%",(700,70),(0,-60),fs=44),
        button("SellBtn","出售",(300,110),(-180,-220)),button("CloseBtn","离开",(300,110),(180,-220),col="#6b5640ff")])])
items=[]
for i in range(4):
    p=C+"ShopPanel/Body/Item%d"%i
    items.append(obj("Item%d"%i,comps=[rt((360,460),(-585+390*i,20)),{"type":"Image","fields":{"color":"#5d4a36ff"}},
        {"type":"Item","fields":{"id":i,"priceTxt":ref(p+"/PriceTxt","Text"),"strokesTxt":ref(p+"/Strokes","Text"),
                                 "bugBtn":ref(p+"/BuyBtn","Button"),"changeBtn":ref(p+"/ChangeBtn","Button")}}],
        children=[text("Name",["木铲","铁铲","钢铲","金铲"][i],(320,70),(0,170),fs=48),
                  text("Strokes","",(340,44),(0,-40),fs=30,col="#f0dcb0ff"),   # Item writes what the shovel does
                  obj("Icon",comps=[rt((160,160),(0,60)),{"type":"Image","fields":{"sprite":{"asset":"Icons/shovel_%d"%i},
                      "preserveAspect":True,"raycastTarget":False}}]),   # scripts/make-icons.py draws them
                  text("PriceTxt","0",(320,60),(0,-95),fs=44),
                  button("BuyBtn","购买",(260,90),(0,-180)),button("ChangeBtn","装备",(260,90),(0,-180),col="#3f7f4fff",active=False)]))
shop=obj("ShopPanel",active=False,comps=[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"pivot":[0.5,0.5],"sizeDelta":[0,0]}},
    {"type":"CanvasGroup"},{"type":"WantsPointer"},{"type":"ShopPanel","fields":{"canvasGroup":ref(C+"ShopPanel","CanvasGroup"),"target":ref(C+"ShopPanel/Body","Transform"),
      "CloseBtn":ref(C+"ShopPanel/Body/CloseBtn","Button")}}],
    children=[obj("Mask",comps=[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"pivot":[0.5,0.5],"sizeDelta":[0,0]}},{"type":"Image","fields":{"color":"#00000099"}}]),
      obj("Body",comps=[rt((1640,720)),{"type":"Image","fields":{"color":"#4a3b2cf0"}}],children=[
        text("Title","铲子商店",(900,90),(0,300),fs=56)]+items+[button("CloseBtn","X",(90,90),(770,310),col="#8b3a2aff")])])
BL,BR,TL,TR=(0,0),(1,0),(0,1),(1,1)
# The first visit's guide (CellGuide on the GuidePanel): the mask dims all but a window, the
# world steps' window is the middle of the screen (an invisible image), the calling step's the
# Call button; the hand points at the window's centre, the tip line runs along the bottom.
FULL={"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"pivot":[0.5,0.5],"sizeDelta":[0,0]}}
guide_window=obj("GuideWindow",comps=[rt((1240,560),(0,10)),{"type":"Image","fields":{"color":"#ffffff00","raycastTarget":False}}])
guide=obj("GuidePanel",comps=[FULL,
    {"type":"GuidePanel","fields":{"tipTxt":ref(C+"GuidePanel/Tip","Text"),"mask":ref(C+"GuidePanel/Mask","RectTransform"),
                                   "hand":ref(C+"GuidePanel/Hand","RectTransform")}},
    {"type":"CellGuide","fields":{"guide":ref(C+"GuidePanel","GuidePanel"),"window":ref(C+"GuideWindow"),
                                  "callWindow":ref(C+"Call"),"skip":ref(C+"GuideSkip","Button")}}],
    children=[obj("Mask",active=False,comps=[FULL,{"type":"Image","fields":{"color":"#000000b4","raycastTarget":False,
                                                  "material":{"asset":"Materials/GuideMask"}}}]),
              obj("Hand",active=False,comps=[rt((0,0))],
                  children=[obj("Finger",comps=[rt((44,44),(70,-70)),{"type":"Image","fields":{"color":"#ffd040ff","raycastTarget":False}}])]),
              text("Tip","",(1700,90),(0,-370),fs=46,col="#fff4d8ff")])
# Above the desktop's controls strip (bottom left, 88 px high), which shows at the same time.
guide_skip=button("GuideSkip","跳过引导 (Enter)",(360,80),(230,190),BL,col="#6b5640ee",active=False,fs=32)
hud=[obj("Crosshair",comps=[rt((12,12)),{"type":"Image","fields":{"color":"#ffffffcc","raycastTarget":False}}]),
     slider("Power",(420,40),(250,-60),TL,0,20,20,interact=False,path=C+"Power"),
     text("PowerTxt","20/20",(200,50),(250,-110),TL,fs=36),
     text("PowerLabel","体力",(160,50),(540,-60),TL,fs=34,align="MiddleLeft"),   # what the bar is
     text("BagNum","0/5",(220,60),(-380,-60),TR,fs=40),
     text("BagLabel","背包",(220,40),(-380,-105),TR,fs=30,col="#e8d8b8ff"),
     text("RollNum","0",(220,60),(-140,-60),TR,fs=40),
     text("RollLabel","卷纸",(220,40),(-140,-105),TR,fs=30,col="#e8d8b8ff"),
     obj("TimerBox",active=False,comps=[rt((420,150),(0,-95),(0.5,1)),{"type":"Image","fields":{"color":"#00000099","raycastTarget":False}}],
         children=[text("Timer","60",(300,100),(0,-20),fs=64),
                   text("Caption","狱警巡查",(420,44),(0,50),fs=30,col="#ffd27aff")]),   # what the count is for
     # Below the bag's and rolls' labels (which end 125 px down), not over them.
     button("Call","呼叫狱警",(240,100),(-160,-185),TR),
     button("BagUp","扩充背包",(240,100),(-160,-305),TR),
     button("ShopBtn","商店",(240,100),(-160,-425),TR),
     button("Interaction","交互",(220,220),(-200,220),BR,active=False),
     button("Throw","冲马桶",(220,220),(-200,220),BR,active=False),
     button("Hollow","挖掘",(220,220),(-200,220),BR,active=False),
     button("UpBtn","上升",(180,180),(-460,160),BR,extra=[{"type":"UIVirtualButton"}]),
     guide_window,guide,guide_skip,
     sell,shop]
canvas=obj("Canvas",comps=[{"type":"Canvas","fields":{"uiScaleMode":"ScaleWithScreenSize","referenceResolution":[1920,1080],"matchWidthOrHeight":0.5}},
    {"type":"PlayerUi","fields":{"timer":ref(C+"TimerBox/Timer","Text"),"bagNum":ref(C+"BagNum","Text"),"rollNum":ref(C+"RollNum","Text"),
      "powerTxt":ref(C+"PowerTxt","Text"),"power":ref(C+"Power","Slider"),"Call":ref(C+"Call","Button"),"BagUp":ref(C+"BagUp","Button"),
      "Interaction":ref(C+"Interaction","Button"),"Throw":ref(C+"Throw","Button"),"Hollow":ref(C+"Hollow","Button"),
      "ShopBtn":ref(C+"ShopBtn","Button"),"sellPanel":ref(C+"SellPanel","SellPanel"),"shopPanel":ref(C+"ShopPanel","ShopPanel")}},
    {"type":"TranslateObject"}],   # the HUD and both panels in the market's language
    children=hud)
objs.append(canvas)

HEADER="""// The cell scene (level 2): a prison cell with a dig site under the rug.
// The cell spans x -3..3, z -3.5..4; its floor top is y -0.24, level with the top of the block
// grid that HollowGame builds at start under Dig/Blocks (8 x 12 x 6 blocks of 0.5 m, x -2.08..1.92,
// y -6.24..-0.24, z -2.8..0.2). A shaft under the grid holds the rising platform at its rest
// (-0.06, -8.63, -1.3). Beyond the barred door (z 4) runs the corridor with the guard's route.
//
// The door, the rug, the hand and the guard move through their Animators' clips; every visible
// part has a MeshRenderer, objects with colliders only (triggers, roots) have none. The HUD is
// authored in Chinese; its TranslateObject shows it in English in overseas builds.
//
// Sections: GameManager · HollowGame · Cell (floor, walls, ceiling lamp, door, toilet, table, rug,
// pile) · Dig (blocks, objects, pit) · Shaft (platform) · Bag · Corridor (light) · GuardRoute ·
// farmer · Player (camera with its colour filter, hand, shovels) · Lighting (ambient, night
// light) · Canvas (HUD, sell panel, shop).
"""
with open(os.path.join(OUT,'scenes','cell.scene.json'),'w') as f:
    f.write(HEADER+json.dumps({"objects":objs},ensure_ascii=False,indent=1)+"\n")

# --- compact rewrite: anything that fits on one line of 100 stays on one line
def dump(x, ind=0):
    one=json.dumps(x,ensure_ascii=False)
    if len(one)+ind<=100 or not isinstance(x,(dict,list)): return one
    pad=' '*(ind+2)
    if isinstance(x,dict):
        items=[pad+json.dumps(k,ensure_ascii=False)+': '+dump(v,ind+2) for k,v in x.items()]
        return '{\n'+',\n'.join(items)+'\n'+' '*ind+'}'
    return '[\n'+',\n'.join(pad+dump(v,ind+2) for v in x)+'\n'+' '*ind+']'
import glob
for p in [os.path.join(OUT,'scenes','cell.scene.json')]+glob.glob(os.path.join(OUT,'resources','Cell','**','*.template.json'),recursive=True):
    txt=open(p).read(); lines=txt.split('\n'); head=[]; 
    while lines[0].startswith('//'): head.append(lines.pop(0))
    data=json.loads('\n'.join(lines))
    open(p,'w').write('\n'.join(head)+'\n'+dump(data)+'\n')
