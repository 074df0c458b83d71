local t = {} for i = 1, 1000 do t[i] = "x" .. i end
local s = table.concat(t, ",")
local n = select("#", table.unpack(t)) + #table.pack(unpack(t, 1, 10))
collectgarbage() collectgarbage("step") print(s:len(), n)
