local e1, e2 = DrawEffect(), DrawEffect() e1:movePersistent(0, 10, 1, 0, 0) e2:movePersistent(0, 10, 0, 1, 0)
local o1 = g_ADVObject:drawImage(1, 'talk/a.png', CADVPoint(0, 0), CADVRect(0, 0, 8, 8), false)
local o2 = g_ADVObject:drawImage(1, 'talk//a.png', CADVPoint(0, 0), CADVRect(0, 0, 8, 8), false)
o1:SetDrawEffect(e1) o2:SetDrawEffect(e2)
while true do o1:AddDrawEffect(e2) o2:AddDrawEffect(e1) g_ADVObject:wait(1) end
