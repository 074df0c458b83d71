while true do for i = 1, 15000000 do end g_ADVObject:wait(1) end
