local s = " " for i = 1, 16 do s = s .. s end
print(load(function() return s end, "=r"))
while true do load(s, "=x") end
