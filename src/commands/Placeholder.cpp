// placeholder until the command classes land
