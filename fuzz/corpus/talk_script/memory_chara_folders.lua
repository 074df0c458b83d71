local s, n = 'd', 0 for i = 1, 16 do s = s .. s end
while true do n = n + 1 pcall(g_ADVObject.regChara, g_ADVObject, 'a', s .. n, 'A') end
