local t = {} for i = 1, 100000 do t[i] = i end
while true do table.sort(t) table.insert(t, 1, 0) table.remove(t, 1) end
