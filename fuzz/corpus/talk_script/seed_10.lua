local s = "1" for i = 1, 16 do s = s .. s end
while true do print(s) local n = tonumber(s) + s end
