local f = load("return 1 + 1")
dofile("talk/script/lib.lua")
print(loadfile("../x"), f(), pcall(dofile, "/etc/passwd"))
local p = CADVPoint(1, 2) local r = CADVRect(0, 0, 10, 10) r.p = p
local e = DrawEffect() e:move(1, 2, 3) g_ADVObject:drawImage(1, "talk/bg/bg01.png", p, r, false)
