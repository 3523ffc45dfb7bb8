object Form1: TForm1
  ClientWidth = 100
  ClientHeight = 80
end
