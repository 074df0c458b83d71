local p, r = CADVPoint(0, 0), CADVRect(0, 0, 8, 8)
while true do for i = 1, 40 do g_ADVObject:drawImage(1, 'a.png', p, r, false) end g_ADVObject:wait(1) end
