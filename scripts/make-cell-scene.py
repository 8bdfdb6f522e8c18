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
def box(size,center=(0,0,0),enabled=True):
    c={"type":"BoxCollider","fields":{"center":v(*center),"size":v(*size)}}
    if not enabled: c["enabled"]=False
    return c
def slab(name,x0,x1,y0,y1,z0,z1,collide=True):
    # a solid box between two corners: a Cube scaled to size, its collider the unit cube
    c=[mesh("Cube")]+([box((1,1,1))] if collide else [])
    return obj(name,((x0+x1)/2,(y0+y1)/2,(z0+z1)/2),scale=(x1-x0,y1-y0,z1-z0),comps=c)
def ref(o,c=None):
    r={"object":o}
    if c and c!="Transform": r["component"]=c
    return r
def anim(params,layers=None):
    f={"parameters":[{"name":n,"type":t} for n,t in params]}
    if layers: f["layers"]=layers
    return {"type":"Animator","fields":f}

FLOOR=-0.24          # top of the block grid and of the cell floor
GX0,GX1,GZ0,GZ1,GY0=-2.08,1.92,-2.8,0.2,-6.24   # dig grid extents (after BlockPar moves)
SX0,SX1,SZ0,SZ1=-0.76,0.64,-2.0,-0.6              # shaft under the grid, around the platform
CX0,CX1,CZ0,CZ1,CEIL=-3.0,3.0,-3.5,4.0,2.76       # cell interior; CZ1 is the door line
KX0,KX1,KZ1=-4.0,10.0,6.6                         # corridor beyond the door
T=0.2

# ------------------------------------------------------------------ templates
def write(rel, o, comment):
    p=os.path.join(OUT,'resources',rel+'.template.json'); os.makedirs(os.path.dirname(p),exist_ok=True)
    with open(p,'w') as f:
        f.write(comment+"\n"+json.dumps({"object":o},ensure_ascii=False,indent=1)+"\n")

write('Cell/Block', obj("Block",scale=(0.5,0.5,0.5),comps=[mesh("Cube"),box((1,1,1)),
      {"type":"Stone","fields":{"count":5,"effect":ref("Block/Dust","ParticleSystem")}}],
      children=[obj("Dust",comps=[{"type":"ParticleSystem","fields":{
        "main":{"duration":0.3,"loop":False,"startLifetime":0.6,"startSpeed":1.2,"startSize":0.15,
                "startColor":"#8a6a45ff","gravityModifier":0.6,"maxParticles":30,"playOnAwake":False},
        "emission":{"rateOverTime":0,"burstCount":12},"shape":{"radius":0.4}}}])]),
      "// One floor block of the dig site (0.5 m cube): five strokes break it, each with a dust burst.")

ITEMS=[("lighter","打火机",[obj("Body",scale=(0.06,0.1,0.025),comps=[mesh("Cube")])],(0.08,0.12,0.05)),
       ("wrench","扳手",[obj("Shaft",scale=(0.04,0.02,0.25),comps=[mesh("Cube")]),
                          obj("Head",pos=(0,0,0.14),scale=(0.09,0.02,0.06),comps=[mesh("Cube")])],(0.1,0.05,0.35)),
       ("carrot","胡萝卜",[obj("Root",rot=(90,0,0),scale=(0.06,0.12,0.06),comps=[mesh("Cone")])],(0.08,0.08,0.14)),
       ("wine_bottle","酒瓶",[obj("Bottle",pos=(0,0.12,0),scale=(0.08,0.12,0.08),comps=[mesh("Cylinder")]),
                               obj("Neck",pos=(0,0.28,0),scale=(0.03,0.05,0.03),comps=[mesh("Cylinder")])],(0.1,0.34,0.1),0.17),
       ("shoes","鞋子",[obj("Left",pos=(-0.06,0.04,0),scale=(0.09,0.08,0.26),comps=[mesh("Cube")]),
                        obj("Right",pos=(0.06,0.04,0),scale=(0.09,0.08,0.26),comps=[mesh("Cube")])],(0.24,0.1,0.28),0.04),
       ("duck","鸭子",[obj("Body",pos=(0,0.06,0),scale=(0.14,0.11,0.18),comps=[mesh("Sphere")]),
                       obj("Head",pos=(0,0.14,0.07),scale=(0.08,0.08,0.08),comps=[mesh("Sphere")])],(0.16,0.2,0.2),0.09),
       ("spoon","勺子",[obj("Handle",scale=(0.02,0.01,0.16),comps=[mesh("Cube")]),
                        obj("Bowl",pos=(0,0,0.1),scale=(0.05,0.02,0.06),comps=[mesh("Sphere")])],(0.06,0.04,0.24))]
for it in ITEMS:
    fn,name,kids,sz=it[0],it[1],it[2],it[3]; cy=it[4] if len(it)>4 else 0
    write('Cell/Items/'+fn, obj(name,comps=[box(sz,(0,cy,0)),{"type":"PropItem"}],children=kids),
          "// A buried object of the dig site: found by digging, picked up by its name.")

SHOVELS=[]
for i,(blade,col) in enumerate([((0.16,0.2,0.02),"wood"),((0.18,0.22,0.02),"iron"),((0.2,0.24,0.02),"steel"),((0.22,0.26,0.02),"gold")]):
    write('Cell/Shovels/shovel_%d'%i, obj("Shovel%d"%i,children=[
        obj("Handle",pos=(0,0,0.2),rot=(90,0,0),scale=(0.03,0.25,0.03),comps=[mesh("Cylinder")]),
        obj("Blade",pos=(0,0,0.55),scale=blade,comps=[mesh("Cube")])]),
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
floor=[slab("North",CX0,CX1,FLOOR-T,FLOOR,GZ1,CZ1),slab("South",CX0,CX1,FLOOR-T,FLOOR,CZ0,GZ0),
       slab("West",CX0,GX0,FLOOR-T,FLOOR,GZ0,GZ1),slab("East",GX1,CX1,FLOOR-T,FLOOR,GZ0,GZ1)]
walls=[slab("WallWest",CX0-T,CX0,FLOOR,CEIL,CZ0-T,CZ1),slab("WallEast",CX1,CX1+T,FLOOR,CEIL,CZ0-T,CZ1),
       slab("WallBack",CX0-T,CX1+T,FLOOR,CEIL,CZ0-T,CZ0),
       slab("WallFrontLeft",KX0,-0.6,FLOOR,CEIL,CZ1-0.1,CZ1+0.1),slab("WallFrontRight",0.6,KX1,FLOOR,CEIL,CZ1-0.1,CZ1+0.1),
       slab("Lintel",-0.6,0.6,2.2,CEIL,CZ1-0.1,CZ1+0.1)]
ceiling=obj("Ceiling",children=[slab("Slab",CX0-T,CX1+T,CEIL,CEIL+T,CZ0-T,CZ1),
        obj("Lamp",pos=(0,CEIL-0.15,0.5),children=[
            obj("Cord",pos=(0,0.07,0),scale=(0.01,0.04,0.01),comps=[mesh("Cylinder")]),
            obj("Bulb",scale=(0.12,0.12,0.12),comps=[mesh("Sphere")]),
            obj("Shade",pos=(0,0.03,0),rot=(180,0,0),scale=(0.3,0.1,0.3),comps=[mesh("Cone")])])])
bars=[obj("Bar%d"%i,pos=(-0.54+0.18*i,1.1,0),scale=(0.04,1.1,0.04),comps=[mesh("Cylinder"),box((1,2,1))]) for i in range(7)]
bars.append(obj("Rail",pos=(0,2.0,0),scale=(1.2,0.05,0.05),comps=[mesh("Cube"),box((1,1,1))]))
door=obj("Door",pos=(0,FLOOR,CZ1),comps=[anim([("open","Bool")])],children=bars)
toilet=obj("马桶",pos=(2.5,FLOOR,-2.95),rot=(0,270,0),comps=[box((0.7,0.8,0.5),(0,0.4,0))],children=[
    obj("Bowl",pos=(0,0.2,0.05),scale=(0.4,0.2,0.45),comps=[mesh("Cylinder")]),
    obj("Tank",pos=(0,0.6,-0.2),scale=(0.45,0.4,0.15),comps=[mesh("Cube")])])
places=[obj("Place%d"%i,pos=(-0.22+0.44*(i%2),0.82,-0.72+0.36*(i//2))) for i in range(10)]
table=obj("桌子",pos=(-2.4,FLOOR,2.2),comps=[box((0.9,0.8,1.8),(0,0.4,0))],children=[
    obj("Top",pos=(0,0.77,0),scale=(0.9,0.06,1.8),comps=[mesh("Cube")])]+
    [obj("Leg%d"%i,pos=(sx*0.4,0.37,sz*0.85),scale=(0.05,0.74,0.05),comps=[mesh("Cube")]) for i,(sx,sz) in enumerate([(-1,-1),(1,-1),(-1,1),(1,1)])]+
    [obj("Places",children=places)])
# the rug over the dig site: flat, its mesh collider hides the blocks; rolled up, a box at its far edge
RX,RZ,RW,RD=(GX0+GX1)/2,(GZ0+GZ1)/2,4.3,3.3
rug=obj("地毯",pos=(RX,FLOOR+0.01,RZ),scale=(RW/10,1,RD/10),comps=[mesh("Plane"),{"type":"MeshCollider"},
    box((10,0.3,1.2),(0,0.15,-5.6),enabled=False),anim([("flip","Bool")])])
pile=obj("土堆",pos=(2.4,FLOOR,1.0),scale=(2.5,2.5,2.5),active=False,comps=[box((0.3,0.12,0.3),(0,0.06,0))],
    children=[obj("Model",pos=(0,0.02,0),scale=(0.3,0.1,0.3),comps=[mesh("Sphere")])])
objs.append(obj("Cell",children=[obj("Floor",children=floor),obj("Walls",children=walls),ceiling,door,toilet,table,rug,pile]))

# dig site: the grid is built at start; the pit walls keep a digger inside it
pit=[slab("PitWest",GX0-0.3,GX0,GY0,FLOOR-T,GZ0-0.3,GZ1+0.3),slab("PitEast",GX1,GX1+0.3,GY0,FLOOR-T,GZ0-0.3,GZ1+0.3),
     slab("PitSouth",GX0,GX1,GY0,FLOOR-T,GZ0-0.3,GZ0),slab("PitNorth",GX0,GX1,GY0,FLOOR-T,GZ1,GZ1+0.3),
     slab("BottomSouth",GX0,GX1,GY0-T,GY0,GZ0,SZ0),slab("BottomNorth",GX0,GX1,GY0-T,GY0,SZ1,GZ1),
     slab("BottomWest",GX0,SX0,GY0-T,GY0,SZ0,SZ1),slab("BottomEast",SX1,GX1,GY0-T,GY0,SZ0,SZ1)]
objs.append(obj("Dig",children=[obj("Blocks"),obj("Items"),obj("Pit",children=pit)]))
shaft=[slab("WallWest",SX0-T,SX0,-9.0,GY0-T,SZ0-T,SZ1+T),slab("WallEast",SX1,SX1+T,-9.0,GY0-T,SZ0-T,SZ1+T),
       slab("WallSouth",SX0,SX1,-9.0,GY0-T,SZ0-T,SZ0),slab("WallNorth",SX0,SX1,-9.0,GY0-T,SZ1,SZ1+T),
       slab("Bottom",SX0,SX1,-9.2,-9.0,SZ0,SZ1)]
# local +x is up (rotation z 90); the top face is at the pivot
platform=obj("Platform",pos=(-0.06,-8.63,-1.3),rot=(0,0,90),comps=[{"type":"PlaneUp"},box((0.1,1.3,1.3),(-0.05,0,0))],
    children=[obj("Model",pos=(-0.05,0,0),scale=(0.1,1.3,1.3),comps=[mesh("Cube")])])
objs.append(obj("Shaft",children=shaft+[platform]))
objs.append(obj("Bag"))

# corridor and guard
corr=[slab("Floor",KX0,KX1,FLOOR-T,FLOOR,CZ1+0.1,KZ1),slab("Ceiling",KX0,KX1,CEIL,CEIL+T,CZ1-0.1,KZ1),
      slab("WallBack",KX0,KX1,FLOOR,CEIL,KZ1,KZ1+T),slab("EndWest",KX0-T,KX0,FLOOR,CEIL,CZ1-0.1,KZ1+T),
      slab("EndEast",KX1,KX1+T,FLOOR,CEIL,CZ1-0.1,KZ1+T)]
objs.append(obj("Corridor",children=corr))
route=[obj("Post",pos=(8.5,FLOOR,5.5)),obj("WayPoint",pos=(0.8,FLOOR,5.5)),obj("Door",pos=(0,FLOOR,4.45))]
objs.append(obj("GuardRoute",children=route))
objs.append(obj("farmer",pos=(8.5,FLOOR,5.5),rot=(0,270,0),comps=[box((0.6,1.8,0.4),(0,0.9,0)),
    anim([("run","Bool"),("atk","Trigger")]),
    {"type":"Farmer","fields":{"ani":ref("farmer","Animator"),"paper":ref("farmer/卷纸"),
        "target":ref("farmer/Target","Transform"),
        "Paths":[ref("GuardRoute/Post","Transform"),ref("GuardRoute/WayPoint","Transform"),ref("GuardRoute/Door","Transform")]}}],
    children=[obj("Body",pos=(0,0.9,0),scale=(0.55,0.9,0.35),comps=[mesh("Capsule")]),
              obj("Target",pos=(0,1.2,0.1)),
              obj("卷纸",pos=(0.2,1.0,0.33),rot=(0,0,90),active=False,scale=(0.1,0.06,0.1),
                  comps=[mesh("Cylinder"),box((1,2,1))])]))

# player
shovels=[{"template":"Cell/Shovels/shovel_%d"%i,"name":"Shovel%d"%i,"active":False} for i in range(4)]
hand=obj("Hand",pos=(0.3,-0.35,0.5),comps=[anim([("hollow","Trigger"),("take","Trigger")],
        [{"name":"Shovel","weight":1},{"name":"Carry","weight":0}]),
      {"type":"Hand","fields":{"skin":ref("Player/Camera/Hand/Skin"),"Mound":ref("Player/Camera/Hand/Mound"),
        "handAni":ref("Player/Camera/Hand","Animator"),"camRig":ref("Player/Camera","Camera"),
        "hollowPos":ref("Player/Camera/HollowPos","Transform"),"takePos":ref("Player/Camera/TakePos","Transform"),
        "shovels":[ref("Player/Camera/Hand/Shovel%d"%i) for i in range(4)]}}],
      children=[obj("Skin",active=False,scale=(0.08,0.08,0.2),comps=[mesh("Capsule")]),
                obj("Mound",active=False,pos=(0,0.05,0.1),scale=(0.15,0.08,0.15),comps=[mesh("Sphere")])]+shovels)
player=obj("Player",pos=(0.5,FLOOR,2.8),rot=(0,180,0),comps=[
    {"type":"FirstPersonController","fields":{"radius":0.3,"height":1.8,"MoveSpeed":4.0}},
    {"type":"H_Player","fields":{"hand":ref("Player/Camera/Hand","Hand"),"isFlip":True,
        "firstPer":ref("Player","FirstPersonController")}}],
    children=[obj("Camera",pos=(0,1.6,0),comps=[{"type":"Camera","fields":{"isMain":True,"fieldOfView":60,"nearClipPlane":0.2,"farClipPlane":100}}],
        children=[hand,obj("HollowPos",pos=(0.3,-0.35,0.5)),obj("TakePos",pos=(0.0,-0.3,0.4),rot=(20,0,0))])])
objs.append(player)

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
def slider(name,size,pos,amin,lo,hi,val,interact=True,path=""):
    f={"fillRect":ref(path+"/Fill","RectTransform"),"direction":"LeftToRight","minValue":lo,"maxValue":hi,
       "wholeNumbers":True,"value":val}
    if not interact: f["interactable"]=False
    return obj(name,comps=[rt(size,pos,amin),{"type":"Image","fields":{"color":"#00000088"}},{"type":"Slider","fields":f}],
        children=[obj("Fill",comps=[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"pivot":[0.5,0.5],"sizeDelta":[0,0]}},
                                    {"type":"Image","fields":{"color":"#e0c040ff","raycastTarget":False}}])])
C="Canvas/"
sell=obj("SellPanel",active=False,comps=[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"pivot":[0.5,0.5],"sizeDelta":[0,0]}},
    {"type":"CanvasGroup"},{"type":"SellPanel","fields":{"canvasGroup":ref(C+"SellPanel","CanvasGroup"),"target":ref(C+"SellPanel/Body","Transform"),
      "SellBtn":ref(C+"SellPanel/Body/SellBtn","Button"),"CloseBtn":ref(C+"SellPanel/Body/CloseBtn","Button"),
      "minTxt":ref(C+"SellPanel/Body/MinTxt","Text"),"maxTxt":ref(C+"SellPanel/Body/MaxTxt","Text"),
      "priceTxt":ref(C+"SellPanel/Body/PriceTxt","Text"),"rateTxt":ref(C+"SellPanel/Body/RateTxt","Text"),
      "AdjustPrice":ref(C+"SellPanel/Body/AdjustPrice","Slider")}}],
    children=[obj("Mask",comps=[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"pivot":[0.5,0.5],"sizeDelta":[0,0]}},{"type":"Image","fields":{"color":"#00000099"}}]),
      obj("Body",comps=[rt((1000,640)),{"type":"Image","fields":{"color":"#4a3b2cf0"}}],children=[
        text("Title","和狱警谈价",(900,90),(0,250),fs=56),
        text("PriceTxt","120",(600,90),(0,140),fs=64),
        slider("AdjustPrice",(700,50),(0,40),(0.5,0.5),120,240,120,path=C+"SellPanel/Body/AdjustPrice"),
        text("MinTxt","120",(200,60),(-420,40),fs=40),text("MaxTxt","240",(200,60),(420,40),fs=40),
        text("RateTxt","谈判几率: 100%",(700,70),(0,-60),fs=44),
        button("SellBtn","出售",(300,110),(-180,-220)),button("CloseBtn","离开",(300,110),(180,-220),col="#6b5640ff")])])
items=[]
for i in range(4):
    p=C+"ShopPanel/Body/Item%d"%i
    items.append(obj("Item%d"%i,comps=[rt((360,460),(-585+390*i,20)),{"type":"Image","fields":{"color":"#5d4a36ff"}},
        {"type":"Item","fields":{"id":i,"priceTxt":ref(p+"/PriceTxt","Text"),"bugBtn":ref(p+"/BuyBtn","Button"),"changeBtn":ref(p+"/ChangeBtn","Button")}}],
        children=[text("Name",["木铲","铁铲","钢铲","金铲"][i],(320,70),(0,170),fs=48),
                  obj("Icon",comps=[rt((200,200),(0,40)),{"type":"Image","fields":{"color":"#a08060ff","raycastTarget":False}}]),
                  text("PriceTxt","0",(320,60),(0,-90),fs=44),
                  button("BuyBtn","购买",(260,90),(0,-180)),button("ChangeBtn","装备",(260,90),(0,-180),col="#3f7f4fff",active=False)]))
shop=obj("ShopPanel",active=False,comps=[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"pivot":[0.5,0.5],"sizeDelta":[0,0]}},
    {"type":"CanvasGroup"},{"type":"ShopPanel","fields":{"canvasGroup":ref(C+"ShopPanel","CanvasGroup"),"target":ref(C+"ShopPanel/Body","Transform"),
      "CloseBtn":ref(C+"ShopPanel/Body/CloseBtn","Button")}}],
    children=[obj("Mask",comps=[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"pivot":[0.5,0.5],"sizeDelta":[0,0]}},{"type":"Image","fields":{"color":"#00000099"}}]),
      obj("Body",comps=[rt((1640,720)),{"type":"Image","fields":{"color":"#4a3b2cf0"}}],children=[
        text("Title","铲子商店",(900,90),(0,300),fs=56)]+items+[button("CloseBtn","X",(90,90),(770,310),col="#8b3a2aff")])])
BL,BR,TL,TR=(0,0),(1,0),(0,1),(1,1)
hud=[obj("Crosshair",comps=[rt((12,12)),{"type":"Image","fields":{"color":"#ffffffcc","raycastTarget":False}}]),
     slider("Power",(420,40),(250,-60),TL,0,20,20,interact=False,path=C+"Power"),
     text("PowerTxt","20/20",(200,50),(250,-110),TL,fs=36),
     text("BagNum","0/5",(220,60),(-380,-60),TR,fs=40),
     text("RollNum","0",(220,60),(-140,-60),TR,fs=40),
     obj("TimerBox",active=False,comps=[rt((300,110),(0,-80),(0.5,1)),{"type":"Image","fields":{"color":"#00000099","raycastTarget":False}}],
         children=[text("Timer","60",(300,110),(0,0),fs=64)]),
     button("Call","呼叫狱警",(240,100),(-160,-160),TR),
     button("BagUp","扩充背包",(240,100),(-160,-280),TR),
     button("ShopBtn","商店",(240,100),(-160,-400),TR),
     button("Interaction","交互",(220,220),(-200,220),BR,active=False),
     button("Throw","冲马桶",(220,220),(-200,220),BR,active=False),
     button("Hollow","挖掘",(220,220),(-200,220),BR,active=False),
     button("UpBtn","上升",(180,180),(-460,160),BR,extra=[{"type":"UIVirtualButton"}]),
     sell,shop]
canvas=obj("Canvas",comps=[{"type":"Canvas","fields":{"uiScaleMode":"ScaleWithScreenSize","referenceResolution":[1920,1080],"matchWidthOrHeight":0.5}},
    {"type":"PlayerUi","fields":{"timer":ref(C+"TimerBox/Timer","Text"),"bagNum":ref(C+"BagNum","Text"),"rollNum":ref(C+"RollNum","Text"),
      "powerTxt":ref(C+"PowerTxt","Text"),"power":ref(C+"Power","Slider"),"Call":ref(C+"Call","Button"),"BagUp":ref(C+"BagUp","Button"),
      "Interaction":ref(C+"Interaction","Button"),"Throw":ref(C+"Throw","Button"),"Hollow":ref(C+"Hollow","Button"),
      "ShopBtn":ref(C+"ShopBtn","Button"),"sellPanel":ref(C+"SellPanel","SellPanel"),"shopPanel":ref(C+"ShopPanel","ShopPanel")}}],
    children=hud)
objs.append(canvas)

HEADER="""// The cell scene (level 2): a prison cell with a dig site under the rug.
// The cell spans x -3..3, z -3.5..4; its floor top is y -0.24, level with the top of the block
// grid that HollowGame builds at start under Dig/Blocks (8 x 12 x 6 blocks of 0.5 m, x -2.08..1.92,
// y -6.24..-0.24, z -2.8..0.2). A shaft under the grid holds the rising platform at its rest
// (-0.06, -8.63, -1.3). Beyond the barred door (z 4) runs the corridor with the guard's route.
//
// Sections: GameManager · HollowGame · Cell (floor, walls, ceiling lamp, door, toilet, table, rug,
// pile) · Dig (blocks, objects, pit) · Shaft (platform) · Bag · Corridor · GuardRoute · farmer ·
// Player (camera, hand, shovels) · Canvas (HUD, sell panel, shop).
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
