local s = 'talk' for i = 1, 30 do s = s .. '/.' g_ADVObject:createCache(s .. '/a.png') end
g_ADVObject:CreateImage('talk\\.\\a.png') collectgarbage('setpause', 0)
