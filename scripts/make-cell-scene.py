#!/usr/bin/env python3
# Writes the cell scene and its templates (content/scenes/cell.scene.json, content/resources/Cell/).
# The layout numbers live here in one place: change them here and run this script again.
import json, os
OUT=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'content')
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
    f={"color":PAINT[col]}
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
KX0,KX1,KZ1=-4.0,10.0,6.6                         # corridor beyond the door
T=0.2
LOWEST=-9.5          # a little under the shaft's bottom (-9.2): below it the player is put back

# the look: surface colours by material, the lights and the scene's ambient
PAINT={"concrete":"#7d7b76","wall":"#8e8c86","ceiling":"#8c8a84","corridor":"#6c6b66",
       "earth":"#6b4a2e","pile":"#5a3d26","pit":"#4a3322","rock":"#514c45","plank":"#9a7a50",
       "rust":"#7a4327","porcelain":"#eeeeea","wood":"#8b5e34","wood_dark":"#6a4424",
       "rug":"#6e3a2c","rug_roll":"#58291f","uniform":"#2b3d63","uniform_dark":"#1c2744",
       "skin":"#d6a27a","baton":"#1b1b1b","paper":"#f7f7f5","cord":"#1e1e1e","shade":"#6a776b",
       "bulb":"#fff1c4","lighter":"#c0392b","steel":"#8e969e","carrot":"#e67e22",
       "bottle":"#1f5c34","leather":"#3b2a1f","duck":"#f2c84b","silver":"#c9c9c9",
       "handle":"#8b5a2b","blade_wood":"#a87a46","blade_iron":"#6b6b6b","blade_steel":"#b3bcc5",
       "blade_gold":"#d4af37"}
# The cell is lit by its one lamp: a warm bulb hanging LAMP_DROP below the ceiling, so the ceiling
# catches its light in a pool around the cord, and a range a little beyond the cell, so the walls
# and corners fall off towards the dark (attenuation (1 - d^2/range^2)^2 times the cosine). The
# corridor's cooler light is its own; the night light and the ambient only keep the shadows
# readable.
LAMP_LIGHT={"type":"Point","color":"#ffcf8a","intensity":1.55,"range":6.8}     # warm, in the bulb
LAMP_DROP=0.55
CORRIDOR_LIGHT={"type":"Point","color":"#cfdcff","intensity":1.1,"range":6.5}
CORRIDOR_LIGHT_POS=(1.5,CEIL-0.3,5.4)
NIGHT_LIGHT={"type":"Directional","color":"#7f96c0","intensity":0.08}          # dim and cool
NIGHT_LIGHT_ROT=(55,35,0)
RENDER={"ambientLight":"#1b1c24","background":"#030304","fog":False}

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

ITEMS=[("lighter","打火机",[obj("Body",scale=(0.06,0.1,0.025),comps=shape("Cube","lighter"))],(0.08,0.12,0.05)),
       ("wrench","扳手",[obj("Shaft",scale=(0.04,0.02,0.25),comps=shape("Cube","steel")),
                          obj("Head",pos=(0,0,0.14),scale=(0.09,0.02,0.06),comps=shape("Cube","steel"))],(0.1,0.05,0.35)),
       ("carrot","胡萝卜",[obj("Root",rot=(90,0,0),scale=(0.06,0.12,0.06),comps=shape("Cone","carrot"))],(0.08,0.08,0.14)),
       ("wine_bottle","酒瓶",[obj("Bottle",pos=(0,0.12,0),scale=(0.08,0.12,0.08),comps=shape("Cylinder","bottle")),
                               obj("Neck",pos=(0,0.28,0),scale=(0.03,0.05,0.03),comps=shape("Cylinder","bottle"))],(0.1,0.34,0.1),0.17),
       ("shoes","鞋子",[obj("Left",pos=(-0.06,0.04,0),scale=(0.09,0.08,0.26),comps=shape("Cube","leather")),
                        obj("Right",pos=(0.06,0.04,0),scale=(0.09,0.08,0.26),comps=shape("Cube","leather"))],(0.24,0.1,0.28),0.04),
       ("duck","鸭子",[obj("Body",pos=(0,0.06,0),scale=(0.14,0.11,0.18),comps=shape("Sphere","duck")),
                       obj("Head",pos=(0,0.14,0.07),scale=(0.08,0.08,0.08),comps=shape("Sphere","duck"))],(0.16,0.2,0.2),0.09),
       ("spoon","勺子",[obj("Handle",scale=(0.02,0.01,0.16),comps=shape("Cube","silver")),
                        obj("Bowl",pos=(0,0,0.1),scale=(0.05,0.02,0.06),comps=shape("Sphere","silver"))],(0.06,0.04,0.24))]
for it in ITEMS:
    fn,name,kids,sz=it[0],it[1],it[2],it[3]; cy=it[4] if len(it)>4 else 0
    write('Cell/Items/'+fn, obj(name,comps=[box(sz,(0,cy,0)),{"type":"PropItem"}],children=kids),
          "// A buried object of the dig site: found by digging, picked up by its name.")

SHOVELS=[]
for i,(blade,col) in enumerate([((0.16,0.2,0.02),"wood"),((0.18,0.22,0.02),"iron"),((0.2,0.24,0.02),"steel"),((0.22,0.26,0.02),"gold")]):
    write('Cell/Shovels/shovel_%d'%i, obj("Shovel%d"%i,children=[
        obj("Handle",pos=(0,0,0.2),rot=(90,0,0),scale=(0.03,0.25,0.03),comps=shape("Cylinder","handle")),
        obj("Blade",pos=(0,0,0.55),scale=blade,comps=shape("Cube","blade_"+col))]),
        "// Shovel model %d (%s) held in the first-person hand." % (i,col))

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
walls=[slab("WallWest",CX0-T,CX0,FLOOR,CEIL,CZ0-T,CZ1,"wall"),slab("WallEast",CX1,CX1+T,FLOOR,CEIL,CZ0-T,CZ1,"wall"),
       slab("WallBack",CX0-T,CX1+T,FLOOR,CEIL,CZ0-T,CZ0,"wall"),
       slab("WallFrontLeft",KX0,-0.6,FLOOR,CEIL,CZ1-0.1,CZ1+0.1,"wall"),slab("WallFrontRight",0.6,KX1,FLOOR,CEIL,CZ1-0.1,CZ1+0.1,"wall"),
       slab("Lintel",-0.6,0.6,2.2,CEIL,CZ1-0.1,CZ1+0.1,"wall")]
ceiling=obj("Ceiling",children=[slab("Slab",CX0-T,CX1+T,CEIL,CEIL+T,CZ0-T,CZ1,"ceiling"),
        # the bulb hangs just under a shallow shade (a cone, apex up; the bulb lights its underside)
        # on a cord up to the ceiling
        obj("Lamp",pos=(0,CEIL-LAMP_DROP,0.5),comps=[{"type":"Light","fields":LAMP_LIGHT}],children=[
            obj("Cord",pos=(0,(LAMP_DROP+0.2)/2,0),scale=(0.01,(LAMP_DROP-0.2)/2,0.01),comps=shape("Cylinder","cord")),
            obj("Bulb",scale=(0.12,0.12,0.12),comps=shape("Sphere","bulb",unlit=True)),
            obj("Shade",pos=(0,0.08,0),scale=(0.34,0.12,0.34),comps=shape("Cone","shade"))])])
# the barred door: its Gate (bars and rail) steps in behind the wall line and slides aside
bars=[obj("Bar%d"%i,pos=(-0.54+0.18*i,1.1,0),scale=(0.04,1.1,0.04),comps=shape("Cylinder","rust")+[box((1,2,1))]) for i in range(7)]
bars.append(obj("Rail",pos=(0,2.0,0),scale=(1.2,0.05,0.05),comps=shape("Cube","rust")+[box((1,1,1))]))
SHUT,INSIDE=(0,0,0),(0,0,DOOR_SLIDE[2])
door_clips=[pose("DoorShut",{("Gate","Position"):SHUT}),
    clip("DoorOpening",[curve("Gate","Position",[(0,SHUT),(0.2*DOOR_OPEN_TIME,INSIDE),(DOOR_OPEN_TIME,DOOR_SLIDE)])]),
    clip("DoorClosing",[curve("Gate","Position",[(0,DOOR_SLIDE),(0.8*DOOR_OPEN_TIME,INSIDE),(DOOR_OPEN_TIME,SHUT)])])]
door_layer=layer("Base",1,[state("Shut","DoorShut"),state("Opening","DoorOpening"),state("Closing","DoorClosing")],
    [go("Shut","Opening",0,"open"),go("Opening","Closing",0.1,"open","IfNot"),go("Closing","Opening",0.1,"open")])
door=obj("Door",pos=(0,FLOOR,CZ1),comps=[anim([("open","Bool")],[door_layer],door_clips)],children=[obj("Gate",children=bars)])
toilet=obj("马桶",pos=(2.5,FLOOR,-2.95),rot=(0,270,0),comps=[box((0.7,0.8,0.5),(0,0.4,0))],children=[
    obj("Bowl",pos=(0,0.2,0.05),scale=(0.4,0.2,0.45),comps=shape("Cylinder","porcelain")),
    obj("Tank",pos=(0,0.6,-0.2),scale=(0.45,0.4,0.15),comps=shape("Cube","porcelain"))])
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
objs.append(obj("Cell",children=[obj("Floor",children=floor),obj("Walls",children=walls),ceiling,door,toilet,table,rug,pile]))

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
      slab("WallBack",KX0,KX1,FLOOR,CEIL,KZ1,KZ1+T,"wall"),slab("EndWest",KX0-T,KX0,FLOOR,CEIL,CZ1-0.1,KZ1+T,"wall"),
      slab("EndEast",KX1,KX1+T,FLOOR,CEIL,CZ1-0.1,KZ1+T,"wall"),
      obj("Light",pos=CORRIDOR_LIGHT_POS,comps=[{"type":"Light","fields":CORRIDOR_LIGHT}])]
objs.append(obj("Corridor",children=corr))
route=[obj("Post",pos=(8.5,FLOOR,5.5)),obj("WayPoint",pos=(0.8,FLOOR,5.5)),obj("Door",pos=(0,FLOOR,4.45))]
objs.append(obj("GuardRoute",children=route))
# the guard's Figure bobs while he runs; his Arm swings the baton down in a strike. His root is
# moved by his walks, so only the parts below it are animated.
SHOULDER=(0.33,1.32,0)
def guard_pose(fig_pos,fig_rot,arm): return {("Figure","Position"):fig_pos,("Figure","Rotation"):fig_rot,("Figure/Arm","Rotation"):arm}
h=GUARD_STEP_TIME
guard_clips=[pose("GuardRest",guard_pose((0,0,0),(0,0,0),(0,0,0))),
    clip("GuardRun",[curve("Figure","Position",[(0,(0,0,0)),(h/4,(0,0.06,0)),(h/2,(0,0,0)),(3*h/4,(0,0.06,0)),(h,(0,0,0))]),
                     curve("Figure","Rotation",[(0,(8,0,-3)),(h/2,(8,0,3)),(h,(8,0,-3))]),
                     curve("Figure/Arm","Rotation",[(0,(-20,0,0)),(h/2,(20,0,0)),(h,(-20,0,0))])],loop=True),
    clip("GuardStrike",[curve("Figure","Position",[(0,(0,0,0))]),curve("Figure","Rotation",[(0,(0,0,0)),(0.5*GUARD_STRIKE_TIME,(10,0,0)),(GUARD_STRIKE_TIME,(0,0,0))]),
                        curve("Figure/Arm","Rotation",[(0,(0,0,0)),(0.35*GUARD_STRIKE_TIME,(-150,0,0)),(0.6*GUARD_STRIKE_TIME,(-40,0,0)),(GUARD_STRIKE_TIME,(0,0,0))])])]
guard_layer=layer("Base",1,[state("Idle","GuardRest"),state("Run","GuardRun"),state("Strike","GuardStrike")],
    [go("*","Strike",0.05,"atk"),go("Idle","Run",0.15,"run"),go("Run","Idle",0.2,"run","IfNot"),
     go("Strike","Run",0.1,"run",exit=1),go("Strike","Idle",0.1,"run","IfNot",exit=1)])
objs.append(obj("farmer",pos=(8.5,FLOOR,5.5),rot=(0,270,0),comps=[box((0.6,1.8,0.4),(0,0.9,0)),
    anim([("run","Bool"),("atk","Trigger")],[guard_layer],guard_clips),
    {"type":"Farmer","fields":{"ani":ref("farmer","Animator"),"paper":ref("farmer/卷纸"),
        "target":ref("farmer/Target","Transform"),
        "Paths":[ref("GuardRoute/Post","Transform"),ref("GuardRoute/WayPoint","Transform"),ref("GuardRoute/Door","Transform")]}}],
    children=[obj("Figure",children=[
                  obj("Body",pos=(0,0.75,0),scale=(0.55,0.75,0.35),comps=shape("Capsule","uniform")),
                  obj("Head",pos=(0,1.63,0),scale=(0.26,0.26,0.26),comps=shape("Sphere","skin")),
                  obj("Cap",pos=(0,1.77,0.02),scale=(0.3,0.04,0.32),comps=shape("Cylinder","uniform_dark")),
                  obj("Arm",pos=SHOULDER,children=[
                      obj("Sleeve",pos=(0,-0.25,0),scale=(0.11,0.25,0.11),comps=shape("Capsule","uniform")),
                      obj("Baton",pos=(0,-0.5,0.15),rot=(90,0,0),scale=(0.04,0.2,0.04),comps=shape("Cylinder","baton"))])]),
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
hand=obj("Hand",pos=(0.3,-0.35,0.5),comps=[anim([("hollow","Trigger"),("take","Trigger")],hand_layers,hand_clips),
      {"type":"Hand","fields":{"skin":ref(G+"Skin"),"Mound":ref(G+"Mound"),
        "handAni":ref("Player/Camera/Hand","Animator"),"camRig":ref("Player/Camera","Camera"),
        "hollowPos":ref("Player/Camera/HollowPos","Transform"),"takePos":ref("Player/Camera/TakePos","Transform"),
        "shovels":[ref(G+"Shovel%d"%i) for i in range(4)]}}],
      children=[obj("Grip",children=[
                obj("Skin",active=False,scale=(0.08,0.08,0.2),comps=shape("Capsule","skin")),
                obj("Mound",active=False,pos=(0,0.05,0.1),scale=(0.15,0.08,0.15),comps=shape("Sphere","pile"))]+shovels)])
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
     button("Call","呼叫狱警",(240,100),(-160,-160),TR),
     button("BagUp","扩充背包",(240,100),(-160,-280),TR),
     button("ShopBtn","商店",(240,100),(-160,-400),TR),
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
