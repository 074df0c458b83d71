local g = {DrawEffect()} for i = 1, 10 do g[1]:move(0, 10, 1, 0, 0) end
for d = 2, 5 do g[d] = DrawEffect() for i = 1, 10 do g[d]:loop(0, 1, g[d - 1]) end end
local o = g_ADVObject:drawImage(1, 'talk/a.png', CADVPoint(0, 0), CADVRect(0, 0, 8, 8), false)
o:SetDrawEffect(g[3]) o:AddDrawEffect(g[2]) o:AddDrawEffect(g[#g])
