local s = "x" for i = 1, 23 do s = s .. s end while not (s < s) do end
