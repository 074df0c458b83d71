local s, n = '', 0 for i = 1, 124 do s = s .. 'xxxxxxxx' end
while true do for i = 1, 20 do n = n + 1 pcall(g_ADVObject.createCache, g_ADVObject, s .. n) end g_ADVObject:wait(1) end
