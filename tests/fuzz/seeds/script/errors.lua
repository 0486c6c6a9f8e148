local a = nil
a.b = 1
error("never reached")
